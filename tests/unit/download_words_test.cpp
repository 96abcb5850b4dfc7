// A failed download's word from WinINet's code, the line that says what to do, and whether
// the system's proxy serves a host.
#include "config/download_words.h"

#include <gtest/gtest.h>
#include <stdio.h>
#include <string.h>
#include <string>

namespace {

// The same code can give different words. Before a connection stands, a failure to resolve or
// connect counts against the proxy if one is used; a certificate error stays "Certificate" either
// way. A timeout, 12002, is told apart by connected: "ConnectTimeout" before, "ReadTimeout" after.
TEST(DownloadWords, EachCodeItsOwnWord) {
    struct Row { unsigned long code; bool proxied; bool connected; const char* word; } rows[] = {
        {12007, false, false, "NoSuchHost"},
        {12007, true, false, "Proxy"},          // the proxy's name does not resolve
        {12029, false, false, "CannotConnect"},
        {12029, true, false, "Proxy"},
        {10061, false, false, "CannotConnect"},
        {12045, false, true, "Certificate"},    // an unknown authority
        {12045, true, true, "Certificate"},
        {12038, false, true, "Certificate"},    // a certificate for another name
        {12037, false, true, "Certificate"},    // an expired one
        {12157, false, true, "SecureChannel"},
        {12002, false, false, "ConnectTimeout"},
        {12002, false, true, "ReadTimeout"},
        {12030, false, true, "ConnectionLost"},
        {12031, false, true, "ConnectionLost"},
        {12152, false, true, "NotHTTP"},
        {12166, true, false, "Proxy"},
        {12017, false, false, "Network"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.code);
        EXPECT_STREQ(WordOfInternetError(r.code, r.proxied, r.connected), r.word);
    }
}

// Status 407 is the proxy asking for a login, so it shares the word "Proxy" with the failures to
// reach one. The other statuses keep their number.
TEST(DownloadWords, StatusWords) {
    struct Row { unsigned long status; const char* word; } rows[] = {
        {404, "HTTP 404"}, {403, "HTTP 403"}, {407, "Proxy"}, {500, "HTTP 500"}, {206, "HTTP 206"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.status);
        // Room for a word that has to be composed, such as "HTTP 404"; it must outlive the
        // comparison, as the result may point into it.
        char word[32];
        EXPECT_STREQ(WordOfStatus(r.status, word, sizeof word), r.word);
    }
}

// Statuses without advice of their own fall back by class: 500 and 503 share the line about a
// server fault, and 301 gets the general one. The number must match whole, so "HTTP 4031" does not
// get the advice for 403. An unknown word still gets a line.
TEST(DownloadWords, WhatToDo) {
    struct Row { const char* word; const char* line; } rows[] = {
        {"NoSuchHost", "The server's name is not known: check the URL."},
        {"Certificate", "The server's certificate is not trusted: import your team's certificate authority into the trusted root store."},
        {"Proxy", "The proxy refused the request or cannot be reached: ask the proxy's admin."},
        {"HTTP 403", "The server or a proxy refused the list: ask the server's or the proxy's admin for access."},
        {"HTTP 404", "The list is not on the server: check the URL."},
        {"HTTP 503", "The server has a fault: try again later, or tell the server's admin."},
        {"HTTP 500", "The server has a fault: try again later, or tell the server's admin."},
        {"HTTP 301", "The server did not send the list: check the URL."},
        {"HTTP 4031", "The server did not send the list: check the URL."},   // not 403's
        {"MissingHelper", "zonaro-fetch.exe is missing beside zonaro.dll or does not start: install the whole zip again."},
        {"no such word", "Try again later."},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.word);
        EXPECT_STREQ(AdviceFor(r.word), r.line);
    }
}

// Every word is in the README's and the readme page's list of failures.
TEST(DownloadWords, EveryWordIsDocumented) {
    for (const char* name : {"/../../README.md", "/../../docs/Zonaro.html"}) {
        std::string path = std::string(ZONARO_FIXTURES) + name, text;
        FILE* f = fopen(path.c_str(), "rb");
        // Without the file every word would be reported as missing, so the test stops at once and
        // names the path.
        ASSERT_NE(f, nullptr) << path;
        char buffer[65536];
        size_t got;
        while ((got = fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, got);
        fclose(f);
        int words = 0;
        // AdviceWord hands out the table by index and ends it with null, so a word added there is
        // checked here without a change to this test.
        for (int i = 0; AdviceWord(i); ++i) {
            std::string word = AdviceWord(i);
            // A full status such as "HTTP 403" has 8 characters and is checked; a shorter entry is
            // only a prefix for a class and is skipped.
            if (word.compare(0, 5, "HTTP ") == 0 && word.size() < 8) continue;   // a status class
            words++;
            // The brackets and code marks belong to the search, so the word merely occurring in a
            // sentence does not count. The first form is Markdown, the second HTML.
            bool inCode = text.find("`[" + word + "]`") != std::string::npos ||
                          text.find("<code>[" + word + "]</code>") != std::string::npos;
            EXPECT_TRUE(inCode) << word << " is not in " << name;
        }
        // Guards against an empty or cut table, with which the loop would pass without checking
        // much.
        EXPECT_GT(words, 20);
    }
}

// Bypass patterns are split at semicolons or spaces, ignore case and must match the whole host:
// *.example covers list.zonaro.EXAMPLE but not zonaro.example.org, and 10.* does not cover
// 110.1.2.3. The <local> entry covers names without a dot.
TEST(DownloadWords, WhereTheProxyServes) {
    // serves is true when the request goes through the proxy, false when it goes direct. With no
    // proxies it is false.
    struct Row { const char* proxies; const char* bypass; const char* host; bool serves; } rows[] = {
        {"", "", "example.com", false},
        {"127.0.0.1:3128", "", "example.com", true},
        {"127.0.0.1:3128", "", "127.0.0.1", false},          // loopback goes direct...
        {"127.0.0.1:3128", "", "localhost", false},
        {"127.0.0.1:3128", "<-loopback>", "127.0.0.1", true},   // ...unless the list says not
        {"127.0.0.1:3128", "<-loopback>", "::1", true},
        {"127.0.0.1:3128", "<local>", "intranet", false},
        {"127.0.0.1:3128", "<local>", "intranet.example", true},
        {"127.0.0.1:3128", "*.example;other.org", "zonaro.example.org", true},
        {"127.0.0.1:3128", "*.example;other.org", "list.zonaro.EXAMPLE", false},
        {"127.0.0.1:3128", "*.example;other.org", "other.org", false},
        {"127.0.0.1:3128", "*.example other.org", "other.org", false},
        {"127.0.0.1:3128", "10.*", "10.1.2.3", false},
        {"127.0.0.1:3128", "10.*", "110.1.2.3", true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.bypass) + " " + r.host);
        EXPECT_EQ(ProxyServes(r.proxies, r.bypass, r.host), r.serves);
    }
}

}  // namespace
