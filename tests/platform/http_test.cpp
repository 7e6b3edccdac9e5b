// The form post against a loopback server the test starts: the request line, headers
// and body bytes as sent, the default content type, an empty body, the status and body
// of an error page, a refused connection, a server that never answers, a reply over
// the size limit, a cancel from another thread, and addresses that are not HTTPS
// refused before any socket is opened.

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "common/loop_server.h"
#include "platform/http/chttp.h"

namespace {

using testhttp::LoopServer;
using testhttp::page;

// A port on which nobody listens.
int closed_port() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    ::close(fd);
    return ntohs(a.sin_port);
}

}  // namespace

TEST(HttpFormPost, SendsTheRequestByteForByte) {
    LoopServer server(page("200 OK", "<table><tr><td>ok</td></tr></table>"));
    ASSERT_GT(server.port(), 0);
    CHTTP http("Cek Kurs");
    const std::string headers = "Content-Type: multipart/form-data; boundary=XYZ\r\nAccept: */*\r\n\r\n";
    std::string body = "--XYZ\r\nContent-Disposition: form-data; name=\"a\"\r\n\r\n";
    body += std::string("\x00\xff\r\n", 4);  // any bytes, a NUL too
    body += "--XYZ--\r\n";
    const HTTPFORMRESULT r = http.GETDOCUMENTBYFORMEX(server.base(), "kurs.html", body, headers);
    EXPECT_TRUE(r.status_ok()) << r.detail;
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.text, "<table><tr><td>ok</td></tr></table>");
    const auto reqs = server.requests();
    ASSERT_EQ(reqs.size(), 1u);
    const std::string& q = reqs[0];
    EXPECT_EQ(q.substr(0, q.find("\r\n")), "POST /kurs.html HTTP/1.0");
    EXPECT_NE(q.find("\r\nContent-Type: multipart/form-data; boundary=XYZ\r\n"), std::string::npos) << q;
    EXPECT_NE(q.find("\r\nAccept: */*\r\n"), std::string::npos);
    EXPECT_NE(q.find("\r\nUser-Agent: Cek Kurs\r\n"), std::string::npos);
    EXPECT_EQ(q.find("x-www-form-urlencoded"), std::string::npos);
    EXPECT_EQ(q.substr(q.find("\r\n\r\n") + 4), body);  // the body exactly, nothing after it
}

TEST(HttpFormPost, DefaultContentTypeAndEmptyBody) {
    LoopServer server(page("200 OK", "x"));
    CHTTP http;
    EXPECT_EQ(http.GETDOCUMENTBYFORM(server.base(), "/kurs.html", ""), "x");
    const auto reqs = server.requests();
    ASSERT_EQ(reqs.size(), 1u);
    EXPECT_EQ(reqs[0].substr(0, reqs[0].find("\r\n")), "POST /kurs.html HTTP/1.0");
    EXPECT_NE(reqs[0].find("\r\nContent-Type: application/x-www-form-urlencoded\r\n"), std::string::npos) << reqs[0];
    EXPECT_NE(reqs[0].find("\r\nContent-Length: 0\r\n"), std::string::npos) << reqs[0];
    EXPECT_EQ(reqs[0].substr(reqs[0].find("\r\n\r\n") + 4), "");
}

TEST(HttpFormPost, ErrorPageKeepsItsStatusAndBody) {
    LoopServer server(page("500 Internal Server Error", "<h1>broken</h1>"));
    CHTTP http;
    const HTTPFORMRESULT r = http.GETDOCUMENTBYFORMEX(server.base(), "kurs.html", "a=1");
    EXPECT_TRUE(r.ok());
    EXPECT_FALSE(r.status_ok());
    EXPECT_EQ(r.status, 500);
    EXPECT_EQ(r.text, "<h1>broken</h1>");  // the text contract: whatever body the server sends
}

TEST(HttpFormPost, FailuresComeBackAsTheirTexts) {
    CHTTP http;
    http.CONNECTTIMEOUTMS = 2000;
    HTTPFORMRESULT r = http.GETDOCUMENTBYFORMEX("http://127.0.0.1:" + std::to_string(closed_port()), "kurs.html", "");
    EXPECT_EQ(r.fail, HTTPFAIL::CONNECT);
    EXPECT_EQ(r.text, "FORM_ERROR: Connect error");
    EXPECT_EQ(r.status, 0);

    LoopServer silent("", true);
    http.TOTALTIMEOUTMS = 300;
    const auto start = std::chrono::steady_clock::now();
    r = http.GETDOCUMENTBYFORMEX(silent.base(), "kurs.html", "a=1");
    EXPECT_EQ(r.fail, HTTPFAIL::TIMEOUT);
    EXPECT_EQ(r.text, "FORM_ERROR: Request error");
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));  // it does end

    LoopServer big(page("200 OK", std::string(5000, 'x')));
    CHTTP small;
    small.MAXREPLYBYTES = 1000;
    r = small.GETDOCUMENTBYFORMEX(big.base(), "kurs.html", "");
    EXPECT_EQ(r.fail, HTTPFAIL::TOOLARGE);
    EXPECT_EQ(r.text, "FORM_ERROR: Request error");
    EXPECT_TRUE(r.body.empty());
}

TEST(HttpFormPost, CancelFromAnotherThread) {
    LoopServer silent("", true);
    CHTTP http;
    std::thread stopper([&] {
        while (silent.accepted() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        http.CANCEL();
    });
    const HTTPFORMRESULT r = http.GETDOCUMENTBYFORMEX(silent.base(), "kurs.html", "a=1");
    stopper.join();
    EXPECT_EQ(r.fail, HTTPFAIL::CANCELLED);
    EXPECT_EQ(r.text, "FORM_ERROR: Request error");
}

TEST(HttpFormPost, OnlyHttpsOrLoopback) {
    struct Case {
        const char* host;
        const char* url;  // "" refused
    } cases[] = {
        {"www.beacukai.go.id", "https://www.beacukai.go.id/kurs.html"},
        {"https://example.org/", "https://example.org/kurs.html"},
        {"https://example.org/fiskal", "https://example.org/fiskal/kurs.html"},
        {"http://127.0.0.1:8080", "http://127.0.0.1:8080/kurs.html"},
        {"http://localhost", "http://localhost/kurs.html"},
        {"http://[::1]:81", "http://[::1]:81/kurs.html"},
        {"http://example.org", ""},
        {"ftp://example.org", ""},
        {"https://user@example.org", ""},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(CHTTP::URL(c.host, "kurs.html"), c.url) << c.host;
    LoopServer server(page("200 OK", "x"));
    CHTTP http;
    const HTTPFORMRESULT r = http.GETDOCUMENTBYFORMEX("http://example.org", "kurs.html", "");
    EXPECT_EQ(r.fail, HTTPFAIL::INSECURE);
    EXPECT_EQ(r.text, "FORM_ERROR: Session error");
    EXPECT_EQ(server.accepted(), 0);
}
