// The drop target component: which drags it takes on entry, which events a drop raises and in
// what order, failed data, and the registration that follows DropControl.

#include "components/MOleDragDrop.h"

#include "kit/Environment.h"
#include "toolkit/Toolkit.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using toolkit::TDragData;

TFormatEtc Format(int format, int tymed = TYMED_HGLOBAL) {
    TFormatEtc result;
    result.cfFormat = format;
    result.tymed = tymed;
    return result;
}

TDragData::Source Gives(TDragData::Content content) {
    return [content] { return std::optional<TDragData::Content>(content); };
}

TDragData::Source Fails() {
    return [] { return std::optional<TDragData::Content>(); };
}

class MOleDragDropTest : public kit::ToolkitTest {
protected:
    MOleDragDropTest() {
        form = new TForm(Application);
        panel = new TPanel(form);
        panel->SetParent(form);
        drop = new TMOleDragDrop(form);
        drop->SetDropControl(panel);
    }

    // Every event the component raises, as "<event>:<data>".
    void Record(bool all) {
        drop->OnTextDrop = [this](TObject*, const std::string& text) {
            events.push_back("text:" + text);
        };
        if (!all) {
            return;
        }
        drop->OnURLDrop = [this](TObject*, const std::string& text) {
            events.push_back("url:" + text);
        };
        drop->OnHTMLDrop = [this](TObject*, const std::string& text) {
            events.push_back("html:" + text);
        };
        drop->OnFileDrop = [this](TObject*, TStrings* files) {
            events.push_back("files:" + files->Text());
        };
        drop->OnBitmapDrop = [this](TObject*, TBitmap* bitmap) {
            events.push_back("bitmap:" + std::to_string(bitmap->Width()));
        };
    }

    toolkit::DropTarget& Target() const { return *panel->DropTarget(); }

    HRESULT Enter(const TDragData& data, int& effect) const {
        return Target().DragEnter(data, MK_LBUTTON, {10, 20}, effect);
    }
    HRESULT DropOn(const TDragData& data) const {
        int effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
        return Target().Drop(data, MK_LBUTTON, {10, 20}, effect);
    }

    TForm* form;
    TPanel* panel;
    TMOleDragDrop* drop;
    std::vector<std::string> events;
};

TEST_F(MOleDragDropTest, WithOnlyTheTextEventItTakesTextAndDropsItOnce) {
    Record(false);
    TDragData text;
    text.Offer(Format(CF_UNICODETEXT), Gives(std::string("w\0i\0", 4)));
    text.Offer(Format(CF_TEXT), Gives(std::string("ab\0cd", 5)));
    TDragData unicodeOnly;
    unicodeOnly.Offer(Format(CF_UNICODETEXT), Gives(std::string("w\0", 2)));
    TDragData files;
    files.Offer(Format(CF_HDROP), Gives(std::vector<std::string>{"/tmp/a.txt"}));

    struct Case {
        const char* name;
        const TDragData& data;
        HRESULT entered;
        int effect;
        std::vector<std::string> dropped;
    };
    const Case cases[] = {
        {"text, read up to its first zero byte", text, S_OK, DROPEFFECT_COPY, {"text:ab"}},
        {"text only as CF_UNICODETEXT: taken, but nothing raised",
         unicodeOnly,
         S_OK,
         DROPEFFECT_COPY,
         {}},
        {"files without their event", files, E_FAIL, DROPEFFECT_NONE, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        events.clear();
        int effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
        EXPECT_EQ(c.entered, Enter(c.data, effect));
        EXPECT_EQ(c.effect, effect);
        // While it moves over the control, the effect is what the source allows.
        int over = DROPEFFECT_COPY | DROPEFFECT_MOVE;
        EXPECT_EQ(S_OK, Target().DragOver(0, {11, 21}, over));
        EXPECT_EQ(DROPEFFECT_COPY | DROPEFFECT_MOVE, over);
        DropOn(c.data);
        EXPECT_EQ(c.dropped, events);
    }
}

TEST_F(MOleDragDropTest, ADropRaisesAnEventForEachFormatInTheSourcesOrder) {
    Record(true);
    TDragData browser;
    browser.Offer(Format(HtmlClipboardFormat()), Gives(std::string("<b>x</b>")));
    browser.Offer(Format(CF_TEXT), Gives(std::string("x")));
    browser.Offer(Format(UrlClipboardFormat()), Gives(std::string("http://example.org/")));
    browser.Offer(Format(CF_HDROP), Gives(std::vector<std::string>{"/tmp/a", "", "/tmp/b"}));
    browser.Offer(Format(CF_DIB), Gives(TBitmap(3, 2)));

    int effect = DROPEFFECT_MOVE;
    EXPECT_EQ(S_OK, Enter(browser, effect)) << "the first format that qualifies decides";
    EXPECT_EQ(DROPEFFECT_COPY, effect);
    EXPECT_EQ(S_OK, DropOn(browser));
    EXPECT_EQ((std::vector<std::string>{"html:<b>x</b>", "text:x", "url:http://example.org/",
                                        "files:/tmp/a\r\n/tmp/b\r\n", "bitmap:3"}),
              events);
}

TEST_F(MOleDragDropTest, DataTheSourceCannotGiveRaisesEmptyEventsAndFailsTheDrop) {
    Record(true);
    TDragData broken;
    broken.Offer(Format(CF_TEXT), Fails());
    broken.Offer(Format(CF_HDROP), Fails());
    broken.Offer(Format(CF_BITMAP, TYMED_GDI), Fails());
    EXPECT_EQ(E_FAIL, DropOn(broken));
    EXPECT_EQ((std::vector<std::string>{"text:", "bitmap:0"}), events)
        << "no file event for an empty list";

    TDragData nothingKnown;
    nothingKnown.Offer(Format(CF_PALETTE), Gives(std::string("p")));
    int effect = DROPEFFECT_COPY;
    EXPECT_EQ(E_FAIL, Enter(nothingKnown, effect));
    EXPECT_EQ(DROPEFFECT_NONE, effect);
}

TEST_F(MOleDragDropTest, EntryIsRefusedWithoutTouchingTheEffectWhenTheTargetIsDisabled) {
    Record(false);
    TDragData text;
    text.Offer(Format(CF_TEXT), Gives(std::string("x")));
    drop->SetEnabledTarget(false);
    int effect = DROPEFFECT_COPY | DROPEFFECT_LINK;
    EXPECT_EQ(E_FAIL, Enter(text, effect));
    EXPECT_EQ(DROPEFFECT_COPY | DROPEFFECT_LINK, effect);
}

TEST_F(MOleDragDropTest, TheEntryHandlerDecidesAndKeepsTheFormatItChose) {
    Record(false);
    TDragData text;
    text.Offer(Format(CF_TEXT), Gives(std::string("x")));
    TObject* sender = nullptr;
    TPoint seen;
    drop->OnDragEnter = [&](TObject* Sender, const TDragData*, int, TPoint& pt, int& dwEffect,
                            TFormatEtc& feFormat) {
        sender = Sender;
        seen = pt;
        dwEffect = feFormat.cfFormat == CF_TEXT ? DROPEFFECT_LINK : DROPEFFECT_NONE;
        feFormat.cfFormat = CF_HDROP;
    };
    int effect = DROPEFFECT_COPY;
    EXPECT_EQ(S_OK, Enter(text, effect)) << "the handler left an effect";
    EXPECT_EQ(DROPEFFECT_LINK, effect);
    EXPECT_EQ(static_cast<TObject*>(&dynamic_cast<TMOleDropTarget&>(Target())), sender);
    EXPECT_EQ((TPoint{10, 20}), seen);
    EXPECT_EQ(E_FAIL, Enter(text, effect)) << "the changed format stayed for the next call";
    EXPECT_EQ(DROPEFFECT_NONE, effect);
}

TEST_F(MOleDragDropTest, TheRegistrationFollowsTheDropControl) {
    auto* other = new TPanel(form);
    other->SetParent(form);
    ASSERT_NE(nullptr, panel->DropTarget());

    drop->SetDropControl(nullptr);
    EXPECT_EQ(nullptr, panel->DropTarget()) << "revoked";
    drop->SetDropControl(panel);
    EXPECT_NE(nullptr, panel->DropTarget()) << "registered again";

    drop->SetDropControl(other);
    EXPECT_NE(nullptr, other->DropTarget());
    EXPECT_NE(nullptr, panel->DropTarget()) << "a replaced control stays registered";

    delete other;
    EXPECT_EQ(nullptr, drop->DropControl()) << "a freed control leaves DropControl";

    // The target left on the panel outlives the component and refuses every drag.
    Record(false);
    const std::shared_ptr<toolkit::DropTarget> left = panel->DropTarget();
    delete drop;
    TDragData text;
    text.Offer(Format(CF_TEXT), Gives(std::string("x")));
    int effect = DROPEFFECT_COPY;
    EXPECT_EQ(E_FAIL, left->DragEnter(text, 0, {}, effect));
    EXPECT_EQ(E_FAIL, left->Drop(text, 0, {}, effect));
}

} // namespace
