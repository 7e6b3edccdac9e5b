/*
 * Sends HTTP requests with libcurl and answers with a result that holds the reply or the kind of
 * failure. The GET, multipart and plain form entries all end in GETDOCUMENTBYFORMEX, which learns
 * the kind of request from get_ and mime_, set by its callers just for that call. It builds the
 * address with URL, reuses or replaces the handle in curl_, and runs the transfer with callbacks
 * that apply the size limit and the cancel flag. As these members carry the state, one object
 * serves one request at a time.
 */
#include "platform/http/chttp.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <mutex>

namespace {

// These texts take the place of the reply in the result's text. Timeout, cancel, TLS and size
// failures share the request error; the fail field tells them apart.
constexpr const char* kSessionError = "FORM_ERROR: Session error";
constexpr const char* kConnectError = "FORM_ERROR: Connect error";
constexpr const char* kRequestError = "FORM_ERROR: Request error";

void http_global_init() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

std::string http_lower(std::string s) {
    // The unsigned char parameter matters: std::tolower is undefined for negative values, which a
    // plain char above 127 may give.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

bool http_loopback(std::string host) {
    host = http_lower(host);
    return host == "localhost" || host == "::1" || host == "127.0.0.1" || host.rfind("127.", 0) == 0;
}

// State of one transfer, handed to both callbacks as their user pointer. It lives on the stack of
// GETDOCUMENTBYFORMEX.
struct HttpTransfer {
    std::string body;
    uint64_t limit = 0;
    bool tooLarge = false;
    const std::atomic<bool>* cancel = nullptr;
};

size_t http_write(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<HttpTransfer*>(user);
    const size_t n = size * count;
    // The limit itself still fits: with a limit of 10 and 8 bytes held, 2 more are taken but 3 are
    // refused. The tooLarge flag lets the caller tell this refusal from other write errors.
    if (t->body.size() + n > t->limit) {
        t->tooLarge = true;
        return 0;  // ends the transfer with a write error
    }
    t->body.append(data, n);
    return n;
}

int http_progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto* t = static_cast<HttpTransfer*>(user);
    // A nonzero answer makes curl stop with CURLE_ABORTED_BY_CALLBACK, reported as CANCELLED.
    return t->cancel && t->cancel->load() ? 1 : 0;
}

}  // namespace

struct CHTTP::Curl {
    CURL* handle = nullptr;
    ~Curl() {
        if (handle) curl_easy_cleanup(handle);
    }
};

CHTTP::CHTTP(std::string agent) : CSESSION(std::move(agent)) {}

// Defaulted here, where Curl is complete, because destroying curl_ must run ~Curl.
CHTTP::~CHTTP() = default;

void CHTTP::CLOSEREMOTE() {
    curl_.reset();
    host_.clear();
}

// Joins host and page with exactly one slash, so "host//" and "/a" give "host/a" after the scheme.
// A host without a scheme gets https. A refused address yields an empty string, with the reason in
// refusal when the caller passed one.
std::string CHTTP::URL(const std::string& host, const std::string& page, std::string* refusal) {
    std::string base = host;
    while (!base.empty() && std::isspace(static_cast<unsigned char>(base.back()))) base.pop_back();
    while (!base.empty() && std::isspace(static_cast<unsigned char>(base.front()))) base.erase(base.begin());
    std::string scheme = "https";
    const size_t sep = base.find("://");
    if (sep != std::string::npos) {
        scheme = http_lower(base.substr(0, sep));
        base = base.substr(sep + 3);
    }
    const size_t slash = base.find('/');
    const std::string authority = base.substr(0, slash);
    std::string name = authority;
    // An IPv6 address stands in brackets because it holds colons itself: "[::1]:8080" has its
    // bracket at 4, so 3 characters from 1 give "::1". Otherwise the name ends at the port's
    // colon.
    if (!name.empty() && name.front() == '[') {
        const size_t close = name.find(']');
        name = name.substr(1, close == std::string::npos ? std::string::npos : close - 1);
    } else if (const size_t colon = name.find(':'); colon != std::string::npos) {
        name = name.substr(0, colon);
    }
    auto refuse = [&](const std::string& why) {
        if (refusal) *refusal = why;
        return std::string();
    };
    if (name.empty() || authority.find('@') != std::string::npos)
        return refuse("not a server address");
    if (scheme != "https" && !(scheme == "http" && http_loopback(name)))
        return refuse("only HTTPS addresses are taken");
    while (!base.empty() && base.back() == '/') base.pop_back();
    std::string p = page;
    while (!p.empty() && p.front() == '/') p.erase(p.begin());
    if (refusal) refusal->clear();
    return scheme + "://" + base + "/" + p;
}

HTTPFORMRESULT CHTTP::GETDOCUMENTBYURLEX(const std::string& url) {
    // The server part up to the first "/" after the scheme; the rest is the page.
    const size_t sep = url.find("://");
    // The search starts past "://", whose own slashes would otherwise be taken for the end of the
    // server part. Without a scheme, "host/a/b" splits into "host" and "a/b".
    const size_t slash = url.find('/', sep == std::string::npos ? 0 : sep + 3);
    const std::string host = slash == std::string::npos ? url : url.substr(0, slash);
    const std::string page = slash == std::string::npos ? std::string() : url.substr(slash + 1);
    get_ = true;
    // The empty string counts as given headers, so the default form content type is not added to a
    // GET.
    HTTPFORMRESULT r = GETDOCUMENTBYFORMEX(host, page, std::string(), std::string());
    get_ = false;
    return r;
}

HTTPFORMRESULT CHTTP::GETDOCUMENTBYMIMEEX(const std::string& host, const std::string& page,
                                          const std::vector<HTTPMIMEPART>& parts) {
    // Borrowed for this call only and cleared again, so that a later plain post does not go out as
    // multipart.
    mime_ = &parts;
    HTTPFORMRESULT r = GETDOCUMENTBYFORMEX(host, page, std::string(), std::string());
    mime_ = nullptr;
    return r;
}

// Gives up the failure kind, status and detail: a caller sees a failure only as one of the
// FORM_ERROR texts. Headers left out mean the default form content type, while an empty string
// means no extra header.
std::string CHTTP::GETDOCUMENTBYFORM(const std::string& host, const std::string& page, const std::string& body,
                                     const std::optional<std::string>& headers) {
    return GETDOCUMENTBYFORMEX(host, page, body, headers).text;
}

HTTPFORMRESULT CHTTP::GETDOCUMENTBYFORMEX(const std::string& host, const std::string& page, const std::string& body,
                                          const std::optional<std::string>& headers) {
    HTTPFORMRESULT r;
    // Fills in the shared result and returns a copy, so a url or status stored earlier stays in a
    // failed answer.
    auto failed = [&r](HTTPFAIL kind, const char* text, std::string detail) {
        r.fail = kind;
        r.text = text;
        r.detail = std::move(detail);
        return r;
    };
    try {
        std::string refusal;
        r.url = URL(host, page, &refusal);
        if (r.url.empty()) return failed(HTTPFAIL::INSECURE, kSessionError, refusal);
        http_global_init();
        // One connection per host: the handle keeps it; another host replaces it.
        if (curl_ && host != host_) CLOSEREMOTE();
        if (!curl_) {
            auto c = std::make_unique<Curl>();
            c->handle = curl_easy_init();
            if (!c->handle)
                return failed(HTTPFAIL::SESSION, kSessionError,
                              "the client could not be set up");
            curl_ = std::move(c);
            host_ = host;
        }
        CURL* h = curl_->handle;
        curl_easy_reset(h);  // options only; the connection stays in the handle's cache
        // Cleared for each request, so a cancel of an earlier one does not end this one.
        cancel_ = false;
        HttpTransfer t;
        t.limit = MAXREPLYBYTES;
        t.cancel = &cancel_;
        curl_slist* list = nullptr;
        // A multipart post gets its content type and boundary from the library.
        std::string lines = mime_      ? std::string()
                            : headers ? *headers
                                      : std::string("Content-Type: application/x-www-form-urlencoded\r\n");
        // Splits the header text at CRLF and skips empty lines. For "A: 1\r\nB: 2" the first line
        // ends at 4 and the next starts at 6; the last ends at the size, 10, and pos 12 ends the
        // loop. curl copies each string, so line may go out of scope.
        size_t pos = 0;
        while (pos < lines.size()) {
            size_t end = lines.find("\r\n", pos);
            if (end == std::string::npos) end = lines.size();
            const std::string line = lines.substr(pos, end - pos);
            if (!line.empty()) list = curl_slist_append(list, line.c_str());
            pos = end + 2;
        }
        char error[CURL_ERROR_SIZE] = {0};
        curl_easy_setopt(h, CURLOPT_URL, r.url.c_str());
        // A loopback address is never reached through the proxy.
        if (r.url.rfind("http://", 0) == 0) curl_easy_setopt(h, CURLOPT_NOPROXY, "*");
        curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(h, CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_0);
        curl_mime* mime = nullptr;
        if (get_) {
            curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
        } else if (mime_) {
            mime = curl_mime_init(h);
            if (!mime) {
                curl_slist_free_all(list);
                return failed(HTTPFAIL::SESSION, kSessionError, "the form could not be set up");
            }
            for (const HTTPMIMEPART& p : *mime_) {
                curl_mimepart* part = curl_mime_addpart(mime);
                // The value is passed with its size and may therefore contain zero bytes; the name
                // ends at its first one.
                const bool made = part && curl_mime_name(part, p.name.c_str()) == CURLE_OK &&
                                  curl_mime_data(part, p.value.data(), p.value.size()) == CURLE_OK;
                if (!made) {
                    // Not yet given to the handle at this point, so both can be freed without
                    // detaching them first.
                    curl_mime_free(mime);
                    curl_slist_free_all(list);
                    return failed(HTTPFAIL::SESSION, kSessionError, "the form could not be set up");
                }
            }
            curl_easy_setopt(h, CURLOPT_MIMEPOST, mime);
        } else {
            curl_easy_setopt(h, CURLOPT_POST, 1L);
            // curl keeps this pointer and does not copy the data, so body must outlive the
            // transfer. The explicit size lets it contain zero bytes.
            curl_easy_setopt(h, CURLOPT_POSTFIELDS, body.data());
            curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
        }
        curl_easy_setopt(h, CURLOPT_HTTPHEADER, list);
        curl_easy_setopt(h, CURLOPT_USERAGENT, AGENT().c_str());
        // A redirect is not followed; its 3xx status and body come back as the reply.
        curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);
        curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
        if (!CAFILE.empty()) curl_easy_setopt(h, CURLOPT_CAINFO, CAFILE.c_str());
        curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, CONNECTTIMEOUTMS);
        curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, TOTALTIMEOUTMS);
        // Keeps curl from using signals for its timeouts, which would be unsuitable in a program
        // with several threads.
        curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &http_write);
        curl_easy_setopt(h, CURLOPT_WRITEDATA, &t);
        // Without this curl never calls the progress function, and a cancel would have no effect.
        curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, &http_progress);
        curl_easy_setopt(h, CURLOPT_XFERINFODATA, &t);
        curl_easy_setopt(h, CURLOPT_ERRORBUFFER, error);
        const CURLcode rc = curl_easy_perform(h);
        curl_slist_free_all(list);
        // The handle outlives this call, so its pointers to the freed list, the form and the local
        // error buffer are taken back.
        curl_easy_setopt(h, CURLOPT_HTTPHEADER, nullptr);
        if (mime) {
            curl_easy_setopt(h, CURLOPT_MIMEPOST, nullptr);
            curl_mime_free(mime);
        }
        curl_easy_setopt(h, CURLOPT_ERRORBUFFER, nullptr);
        long made = 0;
        // Counts connections newly opened by this transfer; a reused one adds 0.
        if (curl_easy_getinfo(h, CURLINFO_NUM_CONNECTS, &made) == CURLE_OK) connects_ += made;
        curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &r.status);
        const std::string detail = error[0] ? std::string(error) : std::string(curl_easy_strerror(rc));
        // Judges the transfer, not the HTTP status: a 404 page is CURLE_OK too, and the caller has
        // to read status.
        switch (rc) {
            case CURLE_OK: break;
            case CURLE_COULDNT_RESOLVE_HOST:
            case CURLE_COULDNT_RESOLVE_PROXY:
            case CURLE_COULDNT_CONNECT:
                return failed(HTTPFAIL::CONNECT, kConnectError, detail);
            case CURLE_OPERATION_TIMEDOUT:
                return failed(HTTPFAIL::TIMEOUT, kRequestError, detail);
            case CURLE_ABORTED_BY_CALLBACK:
                return failed(HTTPFAIL::CANCELLED, kRequestError, detail);
            // A write error that is not due to the limit falls through both groups; the rc test
            // keeps it from being reported as TLS, so it ends as REQUEST.
            case CURLE_WRITE_ERROR:
                if (t.tooLarge)
                    return failed(HTTPFAIL::TOOLARGE, kRequestError, "reply larger than the limit");
                [[fallthrough]];
            case CURLE_SSL_CONNECT_ERROR:
            case CURLE_PEER_FAILED_VERIFICATION:
            case CURLE_SSL_CERTPROBLEM:
            case CURLE_SSL_CACERT_BADFILE:
                if (rc != CURLE_WRITE_ERROR)
                    return failed(HTTPFAIL::TLS, kRequestError, detail);
                [[fallthrough]];
            default:
                return failed(HTTPFAIL::REQUEST, kRequestError, detail);
        }
        // Reached only on success, so a failed result has an empty body even when part of a reply
        // had arrived.
        r.body = std::move(t.body);
        r.text = r.body;
        return r;
    } catch (...) {
        return failed(HTTPFAIL::REQUEST, kRequestError, "unexpected failure");
    }
}
