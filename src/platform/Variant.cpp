#include "platform/Variant.h"

#include "platform/Automation.h"
#include "platform/Errors.h"
#include "platform/TextBytes.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace platform {
namespace {

const char* KindName(Variant::Kind kind) {
    switch (kind) {
    case Variant::Kind::Empty:
        return "Empty";
    case Variant::Kind::Bool:
        return "Boolean";
    case Variant::Kind::Integer:
        return "Int64";
    case Variant::Kind::Double:
        return "Double";
    case Variant::Kind::String:
        return "String";
    case Variant::Kind::Dispatch:
        return "Dispatch";
    }
    return "Unknown";
}

[[noreturn]] void CannotConvert(Variant::Kind from, const char* to) {
    throw EVariantError(std::string("Could not convert variant of type (") + KindName(from) +
                        ") into type (" + to + ")");
}

std::string DoubleText(double value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.15g", value);
    return buffer;
}

// A decimal text with optional blanks around it, as the framework reads a variant text.
double ParseNumber(const std::string& text, const char* to) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && IsBlankOrControl(text[begin]))
        ++begin;
    while (end > begin && IsBlankOrControl(text[end - 1]))
        --end;
    double value = 0;
    const char* first = text.data() + begin;
    const char* last = text.data() + end;
    if (first != last && *first == '+')
        ++first;
    const auto [ptr, ec] = std::from_chars(first, last, value);
    if (begin == end || ec != std::errc() || ptr != last) {
        throw EVariantError("Could not convert variant of type (String) into type (" +
                            std::string(to) + ")");
    }
    return value;
}

} // namespace

Variant::Variant(std::shared_ptr<IDispatch> object) {
    if (object) {
        m_value = std::move(object);
    }
}

std::string Variant::AsString() const {
    switch (GetKind()) {
    case Kind::Empty:
        return {};
    case Kind::Bool:
        return std::get<bool>(m_value) ? "True" : "False";
    case Kind::Integer:
        return std::to_string(std::get<std::int64_t>(m_value));
    case Kind::Double:
        return DoubleText(std::get<double>(m_value));
    case Kind::String:
        return std::get<std::string>(m_value);
    case Kind::Dispatch:
        break;
    }
    CannotConvert(GetKind(), "String");
}

double Variant::AsDouble() const {
    switch (GetKind()) {
    case Kind::Empty:
        return 0;
    case Kind::Bool:
        return std::get<bool>(m_value) ? -1 : 0;
    case Kind::Integer:
        return static_cast<double>(std::get<std::int64_t>(m_value));
    case Kind::Double:
        return std::get<double>(m_value);
    case Kind::String:
        return ParseNumber(std::get<std::string>(m_value), "Double");
    case Kind::Dispatch:
        break;
    }
    CannotConvert(GetKind(), "Double");
}

std::int64_t Variant::AsInteger() const {
    if (GetKind() == Kind::Integer) {
        return std::get<std::int64_t>(m_value);
    }
    if (GetKind() == Kind::Dispatch) {
        CannotConvert(GetKind(), "Integer");
    }
    const double value = AsDouble();
    if (!std::isfinite(value) || std::fabs(value) > 9.2e18) {
        CannotConvert(GetKind(), "Integer");
    }
    return static_cast<std::int64_t>(std::llround(value));
}

bool Variant::AsBool() const {
    if (GetKind() == Kind::Bool) {
        return std::get<bool>(m_value);
    }
    if (GetKind() == Kind::String) {
        const std::string& text = std::get<std::string>(m_value);
        if (EqualsNoCase(text, "True"))
            return true;
        if (EqualsNoCase(text, "False"))
            return false;
    }
    if (GetKind() == Kind::Dispatch) {
        CannotConvert(GetKind(), "Boolean");
    }
    return AsDouble() != 0;
}

const std::shared_ptr<IDispatch>& Variant::AsObject() const {
    if (GetKind() != Kind::Dispatch) {
        CannotConvert(GetKind(), "Dispatch");
    }
    return std::get<std::shared_ptr<IDispatch>>(m_value);
}

Variant Variant::Get(std::string_view member, std::initializer_list<Variant> args) const {
    return AsObject()->Invoke(member, InvokeKind::Call, DispatchArgs{args, {}});
}

Variant Variant::Call(std::string_view member, std::initializer_list<Variant> args,
                      std::initializer_list<NamedArg> named) const {
    return AsObject()->Invoke(member, InvokeKind::Call, DispatchArgs{args, named});
}

void Variant::Set(std::string_view member, Variant value) const {
    DispatchArgs args;
    args.positional.push_back(std::move(value));
    AsObject()->Invoke(member, InvokeKind::Put, args);
}

void Variant::Set(std::string_view member, std::initializer_list<Variant> index,
                  Variant value) const {
    DispatchArgs args{index, {}};
    args.positional.push_back(std::move(value));
    AsObject()->Invoke(member, InvokeKind::Put, args);
}

} // namespace platform
