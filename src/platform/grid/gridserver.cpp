/*
 * Holds what grid servers share: typed reads of a Value, pictures for numbers, and the GridServer
 * calls that can be built on the virtual ones. Access by name goes through FIELDPOS to the calls
 * by position, where 0 means no such field. Listeners are told by notify unless the server is
 * suspended, and lifetime_ lets others see that the server is gone.
 */
#include "platform/grid/gridserver.h"

#include <algorithm>

#include "platform/runtime/fatal.h"
#include "platform/runtime/number_text.h"

namespace grid {

namespace {
std::function<void(const std::string&)>& missing_field_handler() {
    // A local static is built at its first use, so the handler can be set even while globals are
    // being initialised.
    static std::function<void(const std::string&)> h;
    return h;
}
}  // namespace

void set_missing_field_handler(std::function<void(const std::string& message)> handler) {
    missing_field_handler() = std::move(handler);
}

rt::Decimal num(const Value& v) {
    // A value of another type, or an empty one, reads as zero and does not throw; the three reads
    // below do alike.
    if (auto d = std::get_if<rt::Decimal>(&v)) return *d;
    return {};
}
std::string str(const Value& v) {
    if (auto s = std::get_if<std::string>(&v)) return *s;
    return {};
}
bool logic(const Value& v) {
    if (auto b = std::get_if<bool>(&v)) return *b;
    return false;
}
Date date(const Value& v) {
    if (auto d = std::get_if<Date>(&v)) return *d;
    return {};
}
Value blank(char type) {
    switch (type) {
    case 'N': return rt::Decimal();
    case 'L': return false;
    case 'D': return Date();
    default: return std::string();
    }
}

std::string transform(rt::Decimal v, const std::string& picture) {
    rt::DecimalDigits d;
    const std::string text = v.abs().text(4);
    const size_t dot = text.find('.');
    d.negative = v.sign() < 0;
    d.integer = text.substr(0, dot);
    d.frac = text.substr(dot + 1);
    return rt::transform(d, picture);
}

std::string numeric_picture(int len, int dec) {
    // Length 10 with 2 decimals leaves 7 whole digits, one place being the point, and gives
    // 9,999,999.99. The commas are not counted in len.
    const int whole = dec > 0 ? std::max(0, len - dec - 1) : len;
    std::string r;
    for (int i = 0; i < whole; ++i) {
        if (i > 0 && (whole - i) % 3 == 0) r += ',';
        r += '9';
    }
    if (dec > 0) r += "." + std::string(static_cast<size_t>(dec), '9');
    return r;
}

Value GridServer::FIELDGET(std::string_view name) const {
    const int p = FIELDPOS(name);
    return p > 0 ? FIELDGET(p) : Value();
}
bool GridServer::FIELDPUT(std::string_view name, const Value& value) {
    const int p = FIELDPOS(name);
    return p > 0 && FIELDPUT(p, value);
}
char GridServer::FIELDTYPE(std::string_view name) const {
    const int p = FIELDPOS(name);
    return p > 0 ? FIELDINFO(p).type : '\0';
}
int GridServer::FIELDLEN(std::string_view name) const { return FIELDLEN(FIELDPOS(name)); }
int GridServer::FIELDLEN(int pos) const { return pos > 0 && pos <= FCOUNT() ? FIELDINFO(pos).len : 0; }

std::string GridServer::FIELDPICTURE(std::string_view name) const {
    const int p = FIELDPOS(name);
    if (p == 0) {
        const std::string message = "[FieldPicture] Missing Field: \"" + std::string(name) + "\"";
        // The handler may show the message, but its return does not prevent the throw.
        if (missing_field_handler()) missing_field_handler()(message);
        throw FatalError(message);
    }
    return FIELDPICTUREEX(p);
}

std::string GridServer::FIELDPICTUREEX(int pos) const {
    if (pos <= 0 || pos > FCOUNT()) return {};
    const FieldInfo& f = FIELDINFO(pos);
    return f.type == 'N' ? numeric_picture(f.len, f.dec) : std::string();
}

Value GridServer::ORDERINFO(OrderQuestion q, int i) const {
    switch (q) {
    case OrderQuestion::Count: return rt::Decimal(ORDERCOUNT());
    case OrderQuestion::Number: return rt::Decimal(ORDERNUMBER());
    case OrderQuestion::Expression: return ORDERKEY(i);
    case OrderQuestion::Descending: return ORDERDESCEND(i);
    case OrderQuestion::Name: return ORDERNAME(i);
    }
    return {};
}

int GridServer::ORDERBYNAME(std::string_view name) const {
    for (int i = 1; i <= ORDERCOUNT(); ++i)
        if (ORDERNAME(i) == name) return i;
    return 0;
}

void GridServer::RESETNOTIFICATION() {
    // Suspensions nest: after two of them the first call just counts down and the second sends
    // Reset, which stands in for the notices dropped meanwhile. A call without a suspension does
    // nothing.
    if (suspended_ > 0 && --suspended_ == 0) notify(Notice::Reset);
}

int GridServer::add_listener(Listener l) {
    listeners_.emplace_back(next_listener_, std::move(l));
    return next_listener_++;
}

void GridServer::remove_listener(int id) {
    std::erase_if(listeners_, [id](const auto& p) { return p.first == id; });
}

void GridServer::notify(Notice n, const std::string& field) {
    if (suspended_ > 0) return;
    // Listeners may add or remove listeners while being told; the copy keeps this loop valid, and
    // such changes count from the next notice.
    const auto copy = listeners_;
    for (const auto& [id, l] : copy) l(n, field);
}

}  // namespace grid

std::function<void()> grid::GridServer::keep_state() {
    const int order = ORDERNUMBER();
    const uint32_t recno = RECNO();
    const bool eof = EOF_();
    return [this, alive = std::weak_ptr<void>(lifetime_), order, recno, eof] {
        // The function can outlive the server, so the lifetime is checked before a member is
        // touched.
        if (alive.expired()) return;
        if (ORDERNUMBER() != order) SETORDER(order);
        // The end of the file is no record to go to by number, so it is reached by one step past
        // the last record of the order just set.
        if (eof) {
            if (!EOF_()) {
                GOBOTTOM();
                SKIP(1);
            }
        } else if (RECNO() != recno || EOF_()) {
            GOTO(recno);
        }
    };
}
