#pragma once

// The multipart form poster CHTTPFORMDATA: named fields posted as "multipart/form-data"
// through CHTTP (HTTPS only, time and size limits, see chttp.h). The body and its
// boundary are made by the HTTP library, so any value goes out byte for byte.

#include <string>
#include <utility>
#include <vector>

#include "platform/http/chttp.h"

class CHTTPFORMDATA : public CHTTP {
public:
    explicit CHTTPFORMDATA(std::string agent = "Kavrel") : CHTTP(std::move(agent)) {}
    // Empties the form.
    void DATARESET() { parts_.clear(); }
    // Adds a field (fields keep their order; a name may repeat).
    void DATAADD(const std::string& name, const std::string& value) { parts_.push_back({name, value}); }
    // Posts the form to the page of the server ("host/folder": the folder goes before
    // the page); the reply body, or a "FORM_ERROR: " text.
    std::string GETDOCUMENT(const std::string& server, const std::string& page);
    // The same with the status and the kind of failure.
    HTTPFORMRESULT GETDOCUMENTEX(const std::string& server, const std::string& page);
    const std::vector<HTTPMIMEPART>& PARTS() const { return parts_; }

private:
    std::vector<HTTPMIMEPART> parts_;
};
