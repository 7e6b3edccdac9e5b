// The form post over TLS against a loopback server with a self-signed certificate
// for "localhost" (a fixture of its own, valid for a century): refused while the
// certificate is not trusted, and taken with its certificate named as trusted.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTemporaryDir>
#include <QFile>

#include <atomic>
#include <map>
#include <thread>

#include "platform/http/chttp.h"

namespace {

const char* const kTlsCert =
    "-----BEGIN CERTIFICATE-----\n"
    "MIIBmjCCAUGgAwIBAgIUCC7NBuh7l0dv5ve+lgERs6DoTfMwCgYIKoZIzj0EAwIw\n"
    "FDESMBAGA1UEAwwJbG9jYWxob3N0MCAXDTI2MTIxNjE5MjcxNFoYDzIxMjYxMTIy\n"
    "MTkyNzE0WjAUMRIwEAYDVQQDDAlsb2NhbGhvc3QwWTATBgcqhkjOPQIBBggqhkjO\n"
    "PQMBBwNCAAQHB4tkSHjPSR36gQnEGxQVYQcl1zH+diIDdOi8IW6IYJKV042DuW7G\n"
    "fbahS95es98Cw/lFRNDvSfjkQs5Iuj0Ao28wbTAdBgNVHQ4EFgQUGMdnIzhz+mS2\n"
    "n6okl7popcZxA4kwHwYDVR0jBBgwFoAUGMdnIzhz+mS2n6okl7popcZxA4kwDwYD\n"
    "VR0TAQH/BAUwAwEB/zAaBgNVHREEEzARgglsb2NhbGhvc3SHBH8AAAEwCgYIKoZI\n"
    "zj0EAwIDRwAwRAIgGoWkKUdb2/jHSokd67PDPt4p1jkUGR2BzqOLgQALwa8CIEV7\n"
    "baqe6dPeUTniSdmOAQcizodAgGk+lUgJF+V3LzG8\n"
    "-----END CERTIFICATE-----\n";
const char* const kTlsKey =
    "-----BEGIN PRIVATE KEY-----\n"
    "MIGHAgEAMBMGByqGSM49AgEGCCqGSM49AwEHBG0wawIBAQQgY+V4cxFU6UV9kaA0\n"
    "jvnMSsf2AiifevGsBsCV+3pPTNyhRANCAAQHB4tkSHjPSR36gQnEGxQVYQcl1zH+\n"
    "diIDdOi8IW6IYJKV042DuW7GfbahS95es98Cw/lFRNDvSfjkQs5Iuj0A\n"
    "-----END PRIVATE KEY-----\n";

// Answers every request on its connection with a small page, on this thread's events.
class TlsPageServer {
public:
    TlsPageServer() {
        QSslConfiguration conf = QSslConfiguration::defaultConfiguration();
        conf.setLocalCertificate(QSslCertificate(QByteArray(kTlsCert)));
        conf.setPrivateKey(QSslKey(QByteArray(kTlsKey), QSsl::Ec));
        conf.setPeerVerifyMode(QSslSocket::VerifyNone);
        server_.setSslConfiguration(conf);
        QObject::connect(&server_, &QTcpServer::pendingConnectionAvailable, &server_, [this] {
            while (QTcpServer* s = &server_) {
                auto* socket = qobject_cast<QSslSocket*>(s->nextPendingConnection());
                if (!socket) break;
                ++connections_;
                QObject::connect(socket, &QSslSocket::readyRead, socket, [socket] {
                    QByteArray& got = pending(socket);
                    got += socket->readAll();
                    if (!got.contains("\r\n\r\n")) return;
                    socket->write("HTTP/1.0 200 OK\r\nContent-Length: 6\r\n\r\nsecure");
                    socket->disconnectFromHost();
                });
                QObject::connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
        server_.listen(QHostAddress::LocalHost, 0);
    }
    quint16 port() const { return server_.serverPort(); }
    int connections() const { return connections_; }

private:
    static QByteArray& pending(QSslSocket* socket) {
        static std::map<QSslSocket*, QByteArray> buffers;
        return buffers[socket];
    }
    QSslServer server_;
    int connections_ = 0;
};

// Runs the post on a thread of its own while this thread serves.
HTTPFORMRESULT post_while_serving(CHTTP& http, const std::string& host) {
    HTTPFORMRESULT r;
    std::atomic<bool> done{false};
    std::thread t([&] {
        r = http.GETDOCUMENTBYFORMEX(host, "kurs.html", "a=1");
        done = true;
    });
    while (!done) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    t.join();
    return r;
}

}  // namespace

TEST(HttpFormPostTls, SelfSignedCertificateRefusedUnlessTrusted) {
    if (!QSslSocket::supportsSsl()) GTEST_SKIP() << "no TLS backend";
    TlsPageServer server;
    ASSERT_GT(server.port(), 0);
    const std::string host = "https://localhost:" + std::to_string(server.port());
    CHTTP http;
    http.TOTALTIMEOUTMS = 10000;
    HTTPFORMRESULT r = post_while_serving(http, host);
    EXPECT_EQ(r.fail, HTTPFAIL::TLS) << r.detail;
    EXPECT_EQ(r.text, "FORM_ERROR: Request error");
    EXPECT_TRUE(r.body.empty());

    // The same server with its certificate named as trusted: the page comes back.
    QTemporaryDir dir;
    const QString ca = dir.filePath(QStringLiteral("ca.pem"));
    QFile f(ca);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(kTlsCert);
    f.close();
    CHTTP trusted;
    trusted.CAFILE = ca.toStdString();
    trusted.TOTALTIMEOUTMS = 10000;
    r = post_while_serving(trusted, host);
    EXPECT_TRUE(r.status_ok()) << r.detail;
    EXPECT_EQ(r.text, "secure");
    EXPECT_EQ(server.connections(), 1);
}
