#include "platform/Automation.h"

#include "platform/ErrorCheck.h"

#include <gtest/gtest.h>
#include <utility>

using platform::DispatchArgs;
using platform::EOleError;
using platform::IDispatch;
using platform::InvokeKind;
using platform::MemberTable;
using platform::Variant;

namespace {

// A small object of the shape servers give: a settable caption, a method with an optional named
// argument, and a read-only count.
class Counter : public IDispatch {
public:
    Variant Invoke(std::string_view member, InvokeKind kind, const DispatchArgs& args) override {
        static const MemberTable<Counter> table{
            {"Caption", {&Counter::GetCaption, &Counter::PutCaption}},
            {"Add", {&Counter::Add, nullptr}},
            {"Count", {&Counter::GetCount, nullptr}},
        };
        return table.Invoke(*this, member, kind, args);
    }

    std::string caption;
    std::int64_t count = 0;

private:
    Variant GetCaption(const DispatchArgs&) { return caption; }
    void PutCaption(const DispatchArgs&, const Variant& value) { caption = value.AsString(); }
    Variant Add(const DispatchArgs& args) {
        const Variant* step = args.Find(0, "Step");
        count += step ? step->AsInteger() : 1;
        return count;
    }
    Variant GetCount(const DispatchArgs&) { return count; }
};

} // namespace

TEST(Variant, ConvertsLikeTheFrameworksVariants) {
    struct Case {
        const char* name;
        Variant value;
        std::string text;
        double number;
    };
    const Case cases[] = {
        {"empty", Variant(), "", 0},
        {"true", Variant(true), "True", -1},
        {"integer", Variant(42), "42", 42},
        {"double", Variant(2.5), "2.5", 2.5},
        {"large double", Variant(123456789012345678.0), "1.23456789012346e+17",
         123456789012345678.0},
        {"numeric text", Variant(" 17 "), " 17 ", 17},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.value.AsString(), c.text);
        EXPECT_DOUBLE_EQ(c.value.AsDouble(), c.number);
    }
    EXPECT_EQ(Variant("3.6").AsInteger(), 4);
    EXPECT_TRUE(Variant("tRUE").AsBool());
    EXPECT_FALSE(Variant("0").AsBool());
    ExpectErrorMessage<EVariantError>([] { Variant("abc").AsInteger(); },
                                      "Could not convert variant of type (String) into type "
                                      "(Double)");
    ExpectErrorMessage<EVariantError>([] { Variant(1).AsObject(); },
                                      "Could not convert variant of type (Int64) into type "
                                      "(Dispatch)");
}

TEST(Automation, MembersAnswerByNameInAnyLetterCaseWithNamedArguments) {
    auto counter = std::make_shared<Counter>();
    const Variant object(counter);

    object.Set("CAPTION", "Book1");
    EXPECT_EQ(object.Get("caption").AsString(), "Book1");
    object.Call("add");
    object.Call("Add", {}, {{"step", 5}});
    EXPECT_EQ(object.Call("ADD", {10}).AsInteger(), 16);
    EXPECT_EQ(object.Get("Count").AsInteger(), 16);

    ExpectErrorMessage<EOleError>([&] { object.Call("Remove"); },
                                  "Method 'Remove' not supported by automation object");
    ExpectErrorMessage<EOleError>([&] { object.Set("Count", 3); },
                                  "Method 'Count' not supported by automation object");
    EXPECT_EQ(counter->count, 16);
}

namespace {

struct RegistryScope {
    RegistryScope() : saved(std::exchange(platform::OfficeRegistry(), {})) {}
    ~RegistryScope() { platform::OfficeRegistry() = std::move(saved); }
    platform::ServerRegistry saved;
};

// Registers progId with a factory that counts its starts and fails when told to.
void RegisterCounter(std::string_view progId, int& starts, bool fails = false) {
    platform::OfficeRegistry().Register(progId, [&starts, fails]() -> std::shared_ptr<IDispatch> {
        ++starts;
        if (fails) {
            throw EOleError("Server execution failed");
        }
        return std::make_shared<Counter>();
    });
}

} // namespace

TEST(ConnectOfficeServer, TriesRunningThenNewInstanceOfEachProgIdInTurn) {
    RegistryScope scope;
    int excelStarts = 0;
    int ketStarts = 0;
    RegisterCounter("Excel.Application", excelStarts);
    RegisterCounter("Ket.Application", ketStarts);

    // Nothing runs: a new instance of the first.
    auto first = platform::ConnectOfficeServer("excel.application", "Ket.Application");
    ASSERT_TRUE(first);
    EXPECT_TRUE(first.started);
    EXPECT_EQ(excelStarts, 1);

    // While it is held it is the running instance, and the next call gets it.
    auto again = platform::ConnectOfficeServer("Excel.Application", "Ket.Application");
    EXPECT_FALSE(again.started);
    EXPECT_EQ(again.server.AsObject(), first.server.AsObject());
    EXPECT_EQ(excelStarts, 1);

    // A running second beats nothing of the first only when the first cannot start.
    auto ket = platform::ConnectOfficeServer("Ket.Application", "Excel.Application");
    EXPECT_TRUE(ket.started);
    EXPECT_EQ(ketStarts, 1);
    platform::OfficeRegistry().Unregister("Excel.Application");
    int failingStarts = 0;
    RegisterCounter("Excel.Application", failingStarts, true);
    auto fallback = platform::ConnectOfficeServer("Excel.Application", "Ket.Application");
    EXPECT_EQ(failingStarts, 1);
    EXPECT_FALSE(fallback.started);
    EXPECT_EQ(fallback.server.AsObject(), ket.server.AsObject());

    // Released servers are no longer running: a new one is started.
    ket = {};
    fallback = {};
    auto fresh = platform::ConnectOfficeServer("Excel.Application", "Ket.Application");
    EXPECT_TRUE(fresh.started);
    EXPECT_EQ(ketStarts, 2);
}

TEST(ConnectOfficeServer, AllFourAttemptsFailingGivesNoServer) {
    RegistryScope scope;
    int starts = 0;
    RegisterCounter("word.Application", starts, true);
    const auto connection = platform::ConnectOfficeServer("word.Application", "kwps.Application");
    EXPECT_FALSE(connection);
    EXPECT_FALSE(connection.server.IsObject());
    EXPECT_EQ(starts, 1);
}
