#pragma once

// The multipart form poster CHTTPFORMDATA: named text fields posted as
// "multipart/form-data" through CHTTP (HTTPS only, time and size limits, see chttp.h).

#include <string>
#include <utility>
#include <vector>

#include "platform/http/chttp.h"

class CHTTPFORMDATA : public CHTTP {
public:
    explicit CHTTPFORMDATA(std::string agent = "Kavrel") : CHTTP(std::move(agent)) {}
    // Empties the form.
    void DATARESET() { fields_.clear(); }
    void DATAADD(const std::string& name, const std::string& value) { fields_.emplace_back(name, value); }
    // Posts the form to the page of the server ("host/folder": the folder goes before
    // the page); the reply body, or a "FORM_ERROR: " text.
    std::string GETDOCUMENT(const std::string& server, const std::string& page);
    // The same with the status and the kind of failure.
    HTTPFORMRESULT GETDOCUMENTEX(const std::string& server, const std::string& page);
    // The body and its content-type header line as they are sent.
    std::string BODY() const;
    std::string HEADERS() const;
    // The boundary between the parts (not found in any field).
    std::string BOUNDARY() const;

private:
    std::vector<std::pair<std::string, std::string>> fields_;
};
