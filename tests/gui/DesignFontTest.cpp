// Captions laid out for the design fonts fit their places on the screen, whatever sans font the
// desktop has.

#include "GuiFixture.h"
#include "windows/MainWindowFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QStyleOptionButton>

namespace {

using DesignFontTest = windowstest::MainWindowFixtureOf<guitest::GuiTest>;

TEST_F(DesignFontTest, FilterCaptionsEndBeforeTheirNumberBoxes) {
    Pump();
    const struct {
        const char* name;
        const TCheckBox* box;
        const TEdit* numberBox;
    } cases[] = {{"last records", main->CheckBox4, main->Edit1},
                 {"last days", main->CheckBox1, main->Edit2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* box = WidgetOf<QCheckBox>(*c.box);
        ASSERT_NE(nullptr, box);
        QStyleOptionButton option;
        option.initFrom(box);
        const QRect text = box->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, box);
        const int words = box->fontMetrics().horizontalAdvance(QStringLiteral("list last"));
        EXPECT_LE(text.left() + words, c.numberBox->Left() - c.box->Left());
    }
}

TEST_F(DesignFontTest, QuickSearchPromptFitsItsBox) {
    Pump();
    auto* combo = WidgetOf<QComboBox>(*main->ComboBox1);
    ASSERT_NE(nullptr, combo);
    ASSERT_NE(nullptr, combo->lineEdit());
    const QLineEdit& edit = *combo->lineEdit();
    const int width = edit.fontMetrics().horizontalAdvance(QStringLiteral("Quick Search"));
    EXPECT_LE(width, edit.contentsRect().width() - 4) << "the edit keeps 2 pixels each side";
}

} // namespace
