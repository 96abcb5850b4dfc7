#!/usr/bin/env bash
# Runs a command with a real nginx from Debian's packages beside it: started on 127.0.0.1 with
# a configuration of its own in a fresh folder, stopped by its process id when the command
# ends. The served folder holds online.ini, served three ways: /full/ with ETag and
# Last-Modified (nginx's own), /dated/ with Last-Modified alone, /bare/ with neither (nor a
# length). Each request is logged as a line "STATUS|BYTES_SENT|IF_NONE_MATCH|IF_MODIFIED_SINCE|URI",
# a header not sent left empty.
# Passes ZONARO_NGINX_PORT, and as Windows paths under Wine the served folder as
# ZONARO_NGINX_ROOT and the log as ZONARO_NGINX_LOG.
# Usage: with-nginx.sh COMMAND [ARGS...]
set -u
nginx=/usr/sbin/nginx
[ -x "$nginx" ] || { echo "with-nginx: $nginx missing (scripts/setup.sh installs it)" >&2; exit 1; }
dir="$(mktemp -d)"
server=""
cleanup() {
  if [ -n "$server" ]; then kill "$server" 2>/dev/null; wait "$server" 2>/dev/null; fi
  rm -rf "$dir"
}
trap cleanup EXIT
mkdir -p "$dir/www" "$dir/temp"

free_port() {
  python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

write_config() {
  cat >"$dir/nginx.conf" <<CONF
daemon off;
master_process off;
worker_processes 1;
pid $dir/nginx.pid;
error_log $dir/error.log;
events { worker_connections 64; }
http {
  log_format zonaro escape=none '\$status|\$bytes_sent|\$http_if_none_match|\$http_if_modified_since|\$uri';
  access_log $dir/access.log zonaro;
  client_body_temp_path $dir/temp;
  proxy_temp_path $dir/temp;
  fastcgi_temp_path $dir/temp;
  uwsgi_temp_path $dir/temp;
  scgi_temp_path $dir/temp;
  default_type text/plain;
  server {
    listen 127.0.0.1:$1;
    location /full/ { alias $dir/www/; }
    location /dated/ { alias $dir/www/; etag off; }
    # The SSI filter drops Last-Modified; with etag off nothing validates the answer.
    location /bare/ { alias $dir/www/; etag off; ssi on; ssi_types *; if_modified_since off; }
  }
}
CONF
}

# A port taken by another program between the look and the start: another port.
port=""
for _ in 1 2 3 4 5; do
  port="$(free_port)"
  write_config "$port"
  "$nginx" -p "$dir" -c "$dir/nginx.conf" -e "$dir/error.log" </dev/null >"$dir/out" 2>&1 &
  server=$!
  up=""
  for _ in $(seq 100); do
    if ! kill -0 "$server" 2>/dev/null; then break; fi
    if (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then up=1; break; fi
    sleep 0.05
  done
  [ -n "$up" ] && break
  kill "$server" 2>/dev/null; wait "$server" 2>/dev/null
  server=""
done
if [ -z "$server" ]; then
  echo "with-nginx: nginx did not start" >&2
  cat "$dir/out" "$dir/error.log" >&2 2>/dev/null
  exit 1
fi
export ZONARO_NGINX_PORT="$port" ZONARO_NGINX_ROOT="Z:${dir//\//\\}\\www" ZONARO_NGINX_LOG="Z:${dir//\//\\}\\access.log"
"$@"
