// The multipart poster against a loopback server the test starts: every field arrives
// byte for byte (line breaks, NULs, text that looks like a boundary), the folder after
// the host goes before the page, and a refused connection, a silent server and an
// error page give the failure texts.

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <map>
#include <vector>

#include "common/loop_server.h"
#include "platform/http/formdata.h"

namespace {

using testhttp::LoopServer;
using testhttp::page;

int fd_closed_port() {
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

// The fields of a multipart request, in order, read by the boundary its header names.
std::vector<std::pair<std::string, std::string>> fd_fields(const std::string& request) {
    std::vector<std::pair<std::string, std::string>> out;
    const size_t headEnd = request.find("\r\n\r\n");
    const std::string head = request.substr(0, headEnd);
    const size_t at = head.find("boundary=");
    if (at == std::string::npos) return out;
    const std::string boundary = "--" + head.substr(at + 9, head.find("\r\n", at) - at - 9);
    const std::string body = request.substr(headEnd + 4);
    size_t pos = body.find(boundary);
    while (pos != std::string::npos) {
        pos += boundary.size();
        if (body.compare(pos, 2, "--") == 0) break;
        pos += 2;  // CR LF after the boundary
        const size_t partHeadEnd = body.find("\r\n\r\n", pos);
        const std::string partHead = body.substr(pos, partHeadEnd - pos);
        const size_t n = partHead.find("name=\"");
        const std::string name = partHead.substr(n + 6, partHead.find('"', n + 6) - n - 6);
        const size_t next = body.find("\r\n" + boundary, partHeadEnd + 4);
        out.emplace_back(name, body.substr(partHeadEnd + 4, next - partHeadEnd - 4));
        pos = next == std::string::npos ? next : next + 2;
    }
    return out;
}

}  // namespace

TEST(FormPoster, EveryValueArrivesUnchanged) {
    LoopServer server(page("200 OK", "{\"ok\":1}"));
    CHTTPFORMDATA form("Kavrel Test");
    const std::vector<std::pair<std::string, std::string>> fields = {
        {"tahun", "2024"},
        {"lines", "first\r\nsecond\nthird\r"},
        {"binary", std::string("\x00\x01\xff\xfe\r\n\x00", 7)},
        // Text shaped like the library's boundaries and like a closing delimiter.
        {"boundary", "\r\n--------------------------0123456789abcdef\r\nContent-Disposition: form-data; "
                     "name=\"x\"\r\n\r\n--------------------------0123456789abcdef--\r\n"},
        {"empty", ""},
        {"tahun", "again"},
    };
    for (const auto& [n, v] : fields) form.DATAADD(n, v);
    EXPECT_EQ(form.GETDOCUMENT(server.base(), "list.php"), "{\"ok\":1}");
    const auto reqs = server.requests();
    ASSERT_EQ(reqs.size(), 1u);
    EXPECT_EQ(reqs[0].substr(0, reqs[0].find("\r\n")), "POST /list.php HTTP/1.0");
    EXPECT_NE(reqs[0].find("\r\nUser-Agent: Kavrel Test\r\n"), std::string::npos);
    EXPECT_NE(reqs[0].find("\r\nContent-Type: multipart/form-data; boundary="), std::string::npos) << reqs[0];
    EXPECT_EQ(fd_fields(reqs[0]), fields);

    // DATARESET empties the form: the next post carries only the new field.
    form.DATARESET();
    form.DATAADD("only", "1");
    form.CLOSEREMOTE();
    EXPECT_EQ(form.GETDOCUMENT(server.base(), "list.php"), "{\"ok\":1}");
    ASSERT_EQ(server.requests().size(), 2u);
    EXPECT_EQ(fd_fields(server.requests()[1]), (std::vector<std::pair<std::string, std::string>>{{"only", "1"}}));
}

TEST(FormPoster, TheFolderAfterTheHostGoesBeforeThePage) {
    struct Case {
        const char* folder;
        const char* page;
        const char* line;
    } cases[] = {
        {"", "list.php", "POST /list.php HTTP/1.0"},
        {"", "/list.php", "POST /list.php HTTP/1.0"},
        {"/api", "/list.php", "POST /api/list.php HTTP/1.0"},
        {"/api/v2/", "list.php", "POST /api/v2/list.php HTTP/1.0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        LoopServer server(page("200 OK", "ok"));
        CHTTPFORMDATA form;
        form.DATAADD("a", "1");
        EXPECT_EQ(form.GETDOCUMENT(server.base() + c.folder, c.page), "ok");
        ASSERT_EQ(server.requests().size(), 1u);
        const std::string q = server.requests()[0];
        EXPECT_EQ(q.substr(0, q.find("\r\n")), c.line);
    }
}

TEST(FormPoster, FailuresGiveTheErrorTexts) {
    CHTTPFORMDATA form;
    form.DATAADD("a", "1");
    form.CONNECTTIMEOUTMS = 2000;
    HTTPFORMRESULT r = form.GETDOCUMENTEX("http://127.0.0.1:" + std::to_string(fd_closed_port()), "x.php");
    EXPECT_EQ(r.fail, HTTPFAIL::CONNECT);
    EXPECT_EQ(r.text, "FORM_ERROR: Connect error");

    LoopServer silent("", true);
    form.TOTALTIMEOUTMS = 300;
    r = form.GETDOCUMENTEX(silent.base(), "x.php");
    EXPECT_EQ(r.fail, HTTPFAIL::TIMEOUT);
    EXPECT_EQ(r.text, "FORM_ERROR: Request error");

    // An error page is no answer: the failure text, its status and page kept.
    LoopServer broken(page("500 Internal Server Error", "<h1>broken</h1>"));
    form.TOTALTIMEOUTMS = 5000;
    r = form.GETDOCUMENTEX(broken.base(), "x.php");
    EXPECT_EQ(r.text, "FORM_ERROR: Request error");
    EXPECT_EQ(r.status, 500);
    EXPECT_EQ(r.body, "<h1>broken</h1>");
    EXPECT_EQ(form.GETDOCUMENT(broken.base(), "x.php"), "FORM_ERROR: Request error");

    // Plain HTTP to another host is refused before any connection.
    EXPECT_EQ(form.GETDOCUMENT("http://example.org", "x.php"), "FORM_ERROR: Session error");
}
