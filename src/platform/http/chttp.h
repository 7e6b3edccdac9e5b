#pragma once

// The HTTP client CHTTP (base CSESSION) over libcurl: a ready-made body posted with
// ready-made headers to one page of a web server, the reply body returned as text.
//
// Safety: the address is HTTPS (a host without a scheme means https://); plain
// http:// is taken only for a loopback host (127.0.0.1, ::1, localhost). Certificates
// and host names are always verified. Connecting and the whole transfer have time
// limits, the reply body a size limit, and a transfer may be cancelled from another
// thread. The system's proxy settings apply (the usual proxy variables). Nothing here
// throws and nothing is shown: a failure comes back as one of the three "FORM_ERROR: "
// texts, with its kind and the library's technical text in the detailed result.

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The session part: the agent text sent as the user agent and the limits.
class CSESSION {
public:
    explicit CSESSION(std::string agent = "Kavrel") : agent_(std::move(agent)) {}
    virtual ~CSESSION() = default;
    const std::string& AGENT() const { return agent_; }

    // Limits of a request (milliseconds, bytes).
    long CONNECTTIMEOUTMS = 10000;
    long TOTALTIMEOUTMS = 30000;
    uint64_t MAXREPLYBYTES = 8u * 1024u * 1024u;
    // Extra certificate authorities (a PEM file) trusted beside the system's ("" none).
    std::string CAFILE;

private:
    std::string agent_;
};

// What went wrong with a form post.
enum class HTTPFAIL {
    NONE,
    SESSION,   // the client could not be set up
    INSECURE,  // the address is refused: not HTTPS (plain HTTP only to a loopback host)
    CONNECT,   // the host could not be resolved or reached
    TIMEOUT,   // no complete reply within the time limits
    TLS,       // the secure connection failed (certificate, host name, handshake)
    TOOLARGE,  // the reply exceeded the size limit
    CANCELLED, // cancelled by the user
    REQUEST,   // any other failure of the request
};

struct HTTPFORMRESULT {
    HTTPFAIL fail = HTTPFAIL::NONE;
    long status = 0;          // the reply's HTTP status (0 without a reply)
    std::string body;         // the reply body (also for a status outside 2xx)
    std::string text;         // the body, or the "FORM_ERROR: " text of the failure
    std::string detail;       // the technical text of a failure (English, for logs)
    std::string url;          // the address the request went to
    bool ok() const { return fail == HTTPFAIL::NONE; }
    bool status_ok() const { return ok() && status >= 200 && status <= 299; }
};

// One field of a multipart form; the value's bytes go out unchanged (line breaks,
// NULs and any text).
struct HTTPMIMEPART {
    std::string name;
    std::string value;
};

class CHTTP : public CSESSION {
public:
    explicit CHTTP(std::string agent = "Kavrel");
    ~CHTTP() override;
    CHTTP(const CHTTP&) = delete;
    CHTTP& operator=(const CHTTP&) = delete;

    // Posts `body` byte for byte to `page` on `host` as "HTTP/1.0" with the header
    // lines of `headers` (each ended by CR LF; none given: the form content type).
    // The reply body, or "FORM_ERROR: Session error", "FORM_ERROR: Connect error" or
    // "FORM_ERROR: Request error".
    std::string GETDOCUMENTBYFORM(const std::string& host, const std::string& page, const std::string& body,
                                  const std::optional<std::string>& headers = std::nullopt);
    // The same with the status, the kind of failure and its message.
    HTTPFORMRESULT GETDOCUMENTBYFORMEX(const std::string& host, const std::string& page, const std::string& body,
                                       const std::optional<std::string>& headers = std::nullopt);
    // Posts the parts as "multipart/form-data" (the body and its boundary are made by
    // the library) under the same limits, checks and failure texts.
    HTTPFORMRESULT GETDOCUMENTBYMIMEEX(const std::string& host, const std::string& page,
                                       const std::vector<HTTPMIMEPART>& parts);
    // Fetches a document by its address with one GET (same limits and safety rules;
    // the query stays part of the address).
    HTTPFORMRESULT GETDOCUMENTBYURLEX(const std::string& url);
    // Closes the connection kept for the last host.
    void CLOSEREMOTE();
    // Asks a running request to stop (any thread); it ends as CANCELLED.
    void CANCEL() { cancel_ = true; }

    // The address a host and page give ("" when the host is refused): a host without
    // a scheme is HTTPS; http:// only for a loopback host.
    static std::string URL(const std::string& host, const std::string& page, std::string* refusal = nullptr);
    // How many connections the client has opened since it was made (one per host while
    // the host stays the same).
    long CONNECTIONSOPENED() const { return connects_; }

private:
    struct Curl;
    std::unique_ptr<Curl> curl_;
    std::string host_;
    std::atomic<bool> cancel_{false};
    long connects_ = 0;
    bool get_ = false;
    const std::vector<HTTPMIMEPART>* mime_ = nullptr;
};
