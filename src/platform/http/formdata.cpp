#include "platform/http/formdata.h"

namespace {

// A field name inside its quotes: quotes and line breaks are not kept.
std::string fd_name(const std::string& name) {
    std::string out;
    for (char c : name)
        if (c != '"' && c != '\r' && c != '\n') out += c;
    return out;
}

}  // namespace

std::string CHTTPFORMDATA::BOUNDARY() const {
    std::string b = "----KavrelFormBoundary7MA4YWxkTrZu0gW";
    for (;;) {
        bool clash = false;
        for (const auto& [n, v] : fields_) clash = clash || v.find(b) != std::string::npos || n.find(b) != std::string::npos;
        if (!clash) return b;
        b += "x";
    }
}

std::string CHTTPFORMDATA::BODY() const {
    const std::string b = BOUNDARY();
    std::string body;
    for (const auto& [name, value] : fields_) {
        body += "--" + b + "\r\n";
        body += "Content-Disposition: form-data; name=\"" + fd_name(name) + "\"\r\n\r\n";
        body += value + "\r\n";
    }
    body += "--" + b + "--\r\n";
    return body;
}

std::string CHTTPFORMDATA::HEADERS() const { return "Content-Type: multipart/form-data; boundary=" + BOUNDARY() + "\r\n"; }

HTTPFORMRESULT CHTTPFORMDATA::GETDOCUMENTEX(const std::string& server, const std::string& page) {
    return GETDOCUMENTBYFORMEX(server, page, BODY(), HEADERS());
}

std::string CHTTPFORMDATA::GETDOCUMENT(const std::string& server, const std::string& page) {
    return GETDOCUMENTEX(server, page).text;
}
