// Every parameter dialog under the Chinese catalogue: title, labels,
// buttons and the messages of its refusals.

#include "DialogTestSupport.h"

#include "dialogs/ChamferDialog.h"
#include "dialogs/DoubleValueInputDialog.h"
#include "dialogs/EquationDrivenSplineDialog.h"
#include "dialogs/FilletDialog.h"
#include "dialogs/HelixDialog.h"
#include "dialogs/LinearPatternDialog.h"
#include "dialogs/SketchPolarArrayDialog.h"
#include "dialogs/SketchPolygonDialog.h"
#include "dialogs/SketchRectArrayDialog.h"
#include "dialogs/SketchTextDialog.h"

#include <QFontDialog>
#include <QGroupBox>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace dialog_test;

namespace {

// Checks the wording of dialogs from a table whose rows build a dialog, list the texts it must
// show and give inputs it must refuse. A fresh dialog is made per refusal and its texts are
// compared before it is shown; then its fields are typed into and Ok is clicked from inside its
// modal loop. The catalogue has to be installed before a dialog is built, since its texts are read
// straight after construction. A second test follows a button into a nested dialog.
const QString kOk = u8"确认";
const QString kCancel = u8"取消";

struct Refusal {
    // May be shorter than `fields`, and the later fields then keep their initial values; a longer
    // list would index past the end of `fields`.
    QStringList typed;  // into the fields in the order of `fields`
    QString message;
    QString title;  // empty: not checked
};

// A row without refusals would check nothing, not even its title, because the dialog is only made
// inside the loop over them.
struct DialogCase {
    const char* name;
    std::function<std::unique_ptr<QDialog>()> make;
    QString title;
    QStringList labels;   // label and group box texts the dialog shows
    QStringList buttons;  // besides Ok and Cancel
    QStringList fields;   // object names of the fields typed into
    std::vector<Refusal> refusals;
};

QStringList shownTexts(QDialog& dialog)
{
    // The search covers children at any depth, hidden ones too, so it works before the dialog is
    // shown.
    QStringList texts = labelTexts(dialog);
    for (QGroupBox* group : dialog.findChildren<QGroupBox*>())
        texts << group->title();
    return texts;
}

TEST(DialogTranslationsTest, EveryDialogSpeaksChinese)
{
    const ChineseCatalogue chinese;
    ASSERT_TRUE(chinese.loaded);
    const QString warning = u8"警告";
    // Messages must match character for character, so 1000000 and 1e+06 are not interchangeable.
    // The value input row passes in its own title and label; only its buttons and refusal test the
    // catalogue. In the last row 100 by 101 makes 10100 elements, over the 10000 allowed.
    const DialogCase cases[] = {
        {"chamfer", [] { return std::make_unique<ChamferDialog>(1.0); }, u8"倒角", {u8"距离"}, {}, {"length"},
         {{{"0.0009"}, u8"请输入一个大于或等于0.001且小于或等于1000000的数字。", warning}}},
        {"fillet", [] { return std::make_unique<FilletDialog>(1.0); }, u8"圆角", {u8"半径"}, {}, {"length"},
         {{{"1000000.5"}, u8"请输入一个大于或等于0.001且小于或等于1000000的数字。", warning}}},
        {"value input",
         [] { return std::make_unique<DoubleValueInputDialog>(1.0, u8"抽壳", u8"厚度", DoubleValueRange{false, 0.001, 1e6}); },
         u8"抽壳", {u8"厚度"}, {}, {"firstValue"},
         {{{"0"}, u8"请输入一个大于或等于0.001且小于或等于1e+06的数值。", warning}}},
        {"helix", [] { return std::make_unique<HelixDialog>(5.0, 2.0, 0.0, true); }, u8"螺旋线",
         {u8"螺距", u8"圈数", u8"起始角度", u8"旋向"}, {u8"顺时针", u8"逆时针"}, {"pitch", "turns"},
         {{{"nan", "2"}, u8"请输入数字。", warning},
          {{"5", "1000.5"}, u8"请输入一个大于或等于0.001且小于或等于1000的数值。", warning}}},
        {"linear pattern", [] { return std::make_unique<LinearPatternDialog>(2, 10.0, 1, 10.0); }, u8"线性阵列",
         {u8"方向1", u8"方向2", u8"实例数量", u8"实例间隙"}, {}, {"count1", "count2"},
         {{{"1", "1"}, u8"方向1和方向2上的数量必须至少有一个大于1。", ""}}},
        {"equation spline", [] { return std::make_unique<EquationDrivenSplineDialog>(); }, u8"方程式驱动的样条曲线",
         {u8"方程式", u8"参数", u8"采样点", u8"数量", "x(t)", "y(t)", "t1", "t2"}, {}, {"x", "y", "t1", "t2"},
         {{{"", "", "", ""}, u8"表达式为空。", ""},
          {{"t", "t", "1", "1"}, u8"参数值不能相等。", ""},
          {{"sqrt(t)", "t", "-1", "1"}, u8"表达式在 t = -1 处的值不是有限数。", ""}}},
        {"sketch text",
         [] {
             // Bold and italic must come out as translated style words after the family name in
             // the expected label; the size is not part of it.
             const SketchTextDialog::LastUsed lastUsed{L"", 10.0, 1.0, QFont("DejaVu Sans", 12, QFont::Bold, true)};
             return std::make_unique<SketchTextDialog>(nullptr, &lastUsed);
         },
         u8"草图文字", {u8"文本", u8"高度", u8"间距", u8"DejaVu Sans 加粗 倾斜"}, {u8"字体..."}, {"text"},
         {{{""}, u8"空文本！", ""}}},
        {"sketch text without a font file",
         [] {
             // Nothing is typed in this case, so the preset must bring the refusal: the text is
             // not empty and the family must not be installed.
             const SketchTextDialog::LastUsed lastUsed{L"Ab", 10.0, 1.0, QFont("Orvex No Such Font")};
             return std::make_unique<SketchTextDialog>(nullptr, &lastUsed);
         },
         u8"草图文字", {}, {}, {}, {{{}, u8"未找到字体文件！", ""}}},
        {"polar array",
         [] { return std::make_unique<SketchPolarArrayDialog>(QString(), 90.0, 4, true, PolarArrayLimits{0, 360, 2, 1000}); },
         u8"环形阵列", {u8"总角度", u8"项目数", u8"旋转方向"}, {u8"逆时针", u8"顺时针"}, {"totalAngle"},
         {{{"361"}, u8"请输入一个大于或等于0且小于或等于360的数值。", warning}}},
        {"polygon", [] { return std::make_unique<SketchPolygonDialog>(6, 3, 100); }, u8"绘制正多边形",
         {u8"边数", u8"选项"}, {u8"内接多边形", u8"外接多边形"}, {"sides"},
         {{{"2"}, u8"需要 3 和 100 之间的整数。", warning}}},
        {"rectangular array", [] { return std::make_unique<SketchRectArrayDialog>(2, 2); }, u8"矩形阵列",
         {u8"列数", u8"行数"}, {}, {"columns", "rows"},
         {{{"0", "5"}, u8"矩形阵列的行数和列数不能为0。", warning},
          {{"1", "1"}, u8"矩形阵列的行数和列数不能同时为1。", warning},
          {{"100", "101"}, u8"矩形阵列中的元素个数必须小于等于10000。", warning}}},
    };
    for (const DialogCase& c : cases) {
        SCOPED_TRACE(c.name);
        for (const Refusal& refusal : c.refusals) {
            SCOPED_TRACE(refusal.message.toStdString());
            const std::unique_ptr<QDialog> dialog = c.make();
            EXPECT_EQ(dialog->windowTitle(), c.title);
            const QStringList texts = shownTexts(*dialog);
            for (const QString& label : c.labels)
                EXPECT_TRUE(texts.contains(label)) << label.toStdString();
            for (const QString& text : c.buttons + QStringList{kOk, kCancel})
                EXPECT_NE(button(*dialog, text), nullptr) << text.toStdString();
            // The refusal box opens inside the click on Ok and is closed by the next queued
            // answer, so the click returns with the dialog still open.
            const Attempt outcome = attempt(*dialog, [&](QDialog& d) {
                for (int i = 0; i < refusal.typed.size(); ++i)
                    typeInto(field(d, c.fields.at(i).toLatin1().constData()), refusal.typed[i]);
                click(d, kOk);
            });
            // -1 means the runner had to close the dialog; 1 would mean the bad input was
            // accepted.
            EXPECT_EQ(outcome.result, -1);
            EXPECT_EQ(messageTexts(outcome), QStringList{refusal.message});
            // The check above does not end the test, so the first message is read only if there is
            // one.
            if (!refusal.title.isEmpty() && !outcome.messages.empty()) {
                EXPECT_EQ(outcome.messages[0].title, refusal.title);
            }
        }
    }
}

TEST(DialogTranslationsTest, TheFontDialogIsTitledInChinese)
{
    const ChineseCatalogue chinese;
    ASSERT_TRUE(chinese.loaded);
    SketchTextDialog dialog;
    DialogScript script;
    // The font dialog runs its own loop inside this click, which returns once the Cancel queued
    // next has closed it. The text dialog stays open for the runner to close.
    script.answer([](QDialog& d) { click(d, u8"字体..."); });
    script.click(QMessageBox::Cancel);
    DialogRunner::exec(dialog);
    // Index 0 is the text dialog and 1 the font dialog it opened.
    ASSERT_EQ(script.shown().size(), 2u);
    EXPECT_EQ(script.shown()[1].title, u8"选择字体");
}

}  // namespace
