#pragma once

// The automation variant: what late-bound calls take and give. It holds nothing, a boolean, an
// integer, a floating-point number, a program text (GBK) or an automation object. Reading it as
// another type converts the way the framework's variants do and raises EVariantError where that
// is impossible.
//
// Calls through a variant that holds an object are the late-bound calls of the office code:
//
//     server.Get("Cells", {1, 1}).Set("Value", title);
//     sheet.Call("Replace", {}, {{"What", placeholder}, {"LookAt", 2}});

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace platform {

class IDispatch;
class Variant;
struct NamedArg;

class Variant {
public:
    enum class Kind { Empty, Bool, Integer, Double, String, Dispatch };

    Variant() = default;
    Variant(bool value) : m_value(value) {}
    Variant(int value) : m_value(std::int64_t{value}) {}
    Variant(std::int64_t value) : m_value(value) {}
    Variant(double value) : m_value(value) {}
    Variant(const char* text) : m_value(std::string(text)) {}
    Variant(std::string text) : m_value(std::move(text)) {}
    Variant(std::shared_ptr<IDispatch> object);

    Kind GetKind() const { return static_cast<Kind>(m_value.index()); }
    bool IsEmpty() const { return GetKind() == Kind::Empty; }
    bool IsObject() const { return GetKind() == Kind::Dispatch; }

    // Empty gives "", a boolean "True" or "False", numbers their plain decimal form (15
    // significant digits, as the framework writes a double).
    std::string AsString() const;
    // Texts are read as decimal numbers ("'x' is not a valid integer value" otherwise); a
    // double is rounded; empty gives 0.
    std::int64_t AsInteger() const;
    double AsDouble() const;
    // Numbers are true when not zero; texts "True"/"False" in any case, or a number.
    bool AsBool() const;
    // The object; EVariantError when the variant holds none.
    const std::shared_ptr<IDispatch>& AsObject() const;

    // Late-bound calls on the object held (EVariantError when there is none). Get and Call are
    // the same request (a property read and a method call are not told apart, as automation
    // callers do not); Set assigns a property, with index arguments before the value.
    Variant Get(std::string_view member, std::initializer_list<Variant> args = {}) const;
    Variant Call(std::string_view member, std::initializer_list<Variant> args = {},
                 std::initializer_list<NamedArg> named = {}) const;
    void Set(std::string_view member, Variant value) const;
    void Set(std::string_view member, std::initializer_list<Variant> index, Variant value) const;

private:
    std::variant<std::monostate, bool, std::int64_t, double, std::string,
                 std::shared_ptr<IDispatch>>
        m_value;
};

struct NamedArg {
    std::string name;
    Variant value;
};

} // namespace platform
