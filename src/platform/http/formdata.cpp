#include "platform/http/formdata.h"

HTTPFORMRESULT CHTTPFORMDATA::GETDOCUMENTEX(const std::string& server, const std::string& page) {
    HTTPFORMRESULT r = GETDOCUMENTBYMIMEEX(server, page, parts_);
    // A reply outside 2xx is the server's failure page, not an answer: the caller gets
    // the request failure text (the status and the page stay in the result).
    if (r.ok() && (r.status < 200 || r.status > 299)) {
        r.text = "FORM_ERROR: Request error";
        r.detail = "HTTP status " + std::to_string(r.status);
    }
    return r;
}

std::string CHTTPFORMDATA::GETDOCUMENT(const std::string& server, const std::string& page) {
    return GETDOCUMENTEX(server, page).text;
}
