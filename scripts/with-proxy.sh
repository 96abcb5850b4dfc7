#!/usr/bin/env bash
# Runs a command with two tinyproxy instances on 127.0.0.1 beside it: an open one, which
# refuses (403) every URL holding "forbidden", and one that asks for a password (407). Passes
# their ports as ZONARO_PROXY_PORT and ZONARO_AUTH_PROXY_PORT and the open one's log as
# ZONARO_PROXY_LOG (a Windows path under Wine); stops both by their process ids.
# Usage: with-proxy.sh COMMAND [ARGS...]
set -u
dir="$(mktemp -d)"
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null; wait "$p" 2>/dev/null; done
  rm -rf "$dir"
}
trap cleanup EXIT
free_port() { python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'; }
# start NAME EXTRA-LINES: one instance in the foreground of its own process, so its id is ours;
# its port in $port (not a subshell: the id must stay in pids).
start() {
  local name="$1"
  port="$(free_port)"
  printf '%s\n' "Port $port" "Listen 127.0.0.1" "Timeout 120" "LogFile \"$dir/$name.log\"" "LogLevel Info" \
    "MaxClients 50" "Allow 127.0.0.1" "$2" >"$dir/$name.conf"
  tinyproxy -d -c "$dir/$name.conf" </dev/null >"$dir/$name.out" 2>&1 &
  pids+=($!)
  for _ in $(seq 100); do
    (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null && return 0
    sleep 0.05
  done
  echo "with-proxy: tinyproxy ($name) did not start" >&2
  cat "$dir/$name.out" >&2
  return 1
}
printf 'forbidden\n' >"$dir/filter"
start open "$(printf 'Filter "%s"\nFilterURLs On' "$dir/filter")" || exit 1
open="$port"
start auth "BasicAuth team secret" || exit 1
auth="$port"
export ZONARO_PROXY_PORT="$open" ZONARO_AUTH_PROXY_PORT="$auth" ZONARO_PROXY_LOG="Z:${dir//\//\\}\\open.log"
"$@"
