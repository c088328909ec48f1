// The texts of status codes and parameter names, without a catalogue and
// with each of the program's two catalogues.

#include "commands/ErrorText.h"
#include "shell/ErrorCodeTranslation.h"
#include "shell/ParamNamesTranslation.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTranslator>

#include <set>

namespace {

// One status code with its text in both languages. The English text does double duty: it is what
// the program shows without a catalogue, and it is the source string under which the Chinese one
// is looked up, so a change of wording in the program must be made here and in the catalogue
// together.
struct CodeCase {
    unsigned int code;
    const char* english;
    const char* chinese;
};

// The tests walk this table, so a new code needs a row with both texts to be checked at all. The
// order of the rows has no effect. Codes 101 and 1101 share the text "Null shape!" and with it one
// catalogue entry, which is why their Chinese texts must be equal too.
const CodeCase kCodes[] = {
    {101, "Null shape!", u8"形体为空！"},
    {1001, "Invalid data!", u8"无效的数据！"},
    {1080, "Read file error!", u8"读取文件失败！"},
    {1081, "The file reader xj3dshapereader cannot be started!", u8"无法启动文件读取程序 xj3dshapereader！"},
    {1082, "The model has more sub-shapes than the program can explore!", u8"模型的子形体超过程序可处理的上限！"},
    {1083, "Reading the model would cost beyond the read-cost bound!", u8"读取该模型的开销超过读取开销上限！"},
    {1084, "The file reader ran out of its processor time!", u8"文件读取程序超出了处理器时间上限！"},
    {1085, "No permission to read the file!", u8"没有读取该文件的权限！"},
    {1086, "No such file!", u8"文件不存在！"},
    {1087, "Not a regular file!", u8"不是普通文件！"},
    {1088, "The file is too large for the file reader!", u8"文件过大，文件读取程序无法读取！"},
    {1100, "Generate shape failed!", u8"生成形体错误！"},
    {1101, "Null shape!", u8"形体为空！"},
    {1151, "More than two curves at one end point!", u8"端点处有超过2条曲线！"},
    {1161, "Invalid path!", u8"无效的路径！"},
    {1162, "Path sketch has no curves!", u8"路径草图为空！"},
    {1163, "More than one loop is not allowed in path sketch!", u8"路径草图不允许有一个以上的环！"},
    {1201, "Invalid profile!", u8"无效的轮廓！"},
    {1202, "No closed loop!", u8"没有闭合的环！"},
    {1203, "Closed curve intersect with other curves!", u8"闭合曲线与其它曲线相交！"},
    {1204, "Exists curve not in closed loop!", u8"线必须在闭合的环内！"},
    {1301, "Revolution axis line is unspecified!", u8"未指定旋转轴！"},
    {1302, "No revolution axis center line!", u8"没有旋转轴中心线！"},
    {1303, "More than one revolution axis center lines!", u8"有多条旋转轴中心线！"},
    {1304, "Invalid revolution axis line!", u8"无效的旋转轴线！"},
    {1310, "Path plane and profile plane are not orthogonal!", u8"路径平面与轮廓平面不正交！"},
    {1401, "Invalid target id!", u8"无效的目标体ID！"},
    {1402, "Invalid tool id!", u8"无效的参与体ID！"},
    {1501, "Invalid chamfer data!", u8"无效的倒角数据！"},
    {1502, "Create chamfer failed!", u8"创建倒角失败！"},
    {1503, "Chamfer edge does not exists!", u8"倒角边不存在！"},
    {1504, "Chamfer face does not exists!", u8"倒角面不存在！"},
    {1505, "Generate chamfer failed!", u8"生成倒角失败！"},
    {1551, "Invalid fillet data!", u8"无效的圆角数据！"},
    {1552, "Create fillet failed!", u8"创建圆角失败！"},
    {1553, "Fillet edge does not exists!", u8"圆角边不存在！"},
    {1554, "Fillet face does not exists!", u8"圆角面不存在！"},
    {1555, "Generate fillet failed!", u8"生成圆角失败！"},
    {1601, "Invalid shell data!", u8"无效的抽壳数据！"},
    {1602, "Create shell failed!", u8"创建抽壳失败！"},
    {1603, "Shell face does not exists!", u8"抽壳面不存在！"},
    {1604, "Generate shell failed!", u8"生成抽壳形体失败！"},
    {1651, "Invalid draft data!", u8"无效的拔模数据！"},
    {1652, "Create draft failed!", u8"创建拔模失败！"},
    {1653, "Draft face does not exists!", u8"拔模面不存在！"},
    {1654, "Generate draft failed!", u8"生成拔模形体失败！"},
    {1701, "Invalid helix data!", u8"无效的螺旋线数据！"},
    {1702, "The sketch used to generate the helix must be a circle.", u8"用于生成螺旋线的草图必须为一个圆形。"},
};

// One parameter of one class. The class name and key together select the label in
// ParamNamesTranslation; the label and its disambiguation then select the translation in a
// catalogue. Key and label are separate things: Direction of xj3d::Shell is labelled "Inward
// Offset".
struct ParamCase {
    const char* className;
    const char* key;
    const char* english;
    // Tells apart equal labels that need their own translations: "Start Angle" has one Chinese
    // text for xj3d::Revolution and another for xj3d::SketchArc. It is null where the label itself
    // names the class, as "Box Length" does, and so can't collide.
    const char* disambiguation;
    const char* chinese;
};

// Keys must match to the letter, spaces included: the arc has "Total Angle" where the circular
// pattern has "TotalAngle". Some rows carry another class's name as disambiguation, such as Source
// of xj3d::LinearPattern with xj3d::Pattern, or the points of xj3d::SketchCenterLine with
// xj3d::SketchLine. Those classes share one catalogue entry, so a changed translation there
// changes several rows at once.
const ParamCase kParams[] = {
    {"xj3d::Box", "Length", "Box Length", nullptr, u8"长度"},
    {"xj3d::Box", "Width", "Box Width", nullptr, u8"宽度"},
    {"xj3d::Box", "Height", "Box Height", nullptr, u8"高度"},
    {"xj3d::Cylinder", "Radius", "Cylinder Radius", nullptr, u8"半径"},
    {"xj3d::Cylinder", "Height", "Cylinder Height", nullptr, u8"高度"},
    {"xj3d::Sphere", "Radius", "Sphere Radius", nullptr, u8"半径"},
    {"xj3d::Cone", "Radius", "Cone Radius", nullptr, u8"半径"},
    {"xj3d::Cone", "Height", "Cone Height", nullptr, u8"高度"},
    {"xj3d::Torus", "MajorRadius", "Torus Major Radius", nullptr, u8"主半径"},
    {"xj3d::Torus", "MinorRadius", "Torus Minor Radius", nullptr, u8"管半径"},
    {"xj3d::Tube", "OuterRadius", "Tube Outer Radius", nullptr, u8"外径"},
    {"xj3d::Tube", "InnerRadius", "Tube Inner Radius", nullptr, u8"内径"},
    {"xj3d::Tube", "Height", "Tube Height", nullptr, u8"高度"},
    {"xj3d::Extrusion", "Depth", "Extrusion Depth", nullptr, u8"深度"},
    {"xj3d::Extrusion", "StartOffset", "Extrusion Start Offset", nullptr, u8"起始偏移"},
    {"xj3d::Revolution", "StartAngle", "Start Angle", "xj3d::Revolution", u8"起始角度"},
    {"xj3d::Revolution", "EndAngle", "End Angle", "xj3d::Revolution", u8"终止角度"},
    {"xj3d::ImportedSolid", "FilePath", "File Path", "xj3d::ImportedSolid", u8"文件路径"},
    {"xj3d::Chamfer", "Distance", "Distance", "xj3d::Chamfer", u8"距离"},
    {"xj3d::Fillet", "Radius", "Radius", "xj3d::Fillet", u8"半径"},
    {"xj3d::Shell", "Thickness", "Thickness", "xj3d::Shell", u8"厚度"},
    {"xj3d::Shell", "Direction", "Inward Offset", "xj3d::Shell", u8"壳厚朝内"},
    {"xj3d::Draft", "Angle", "Angle", "xj3d::Draft", u8"角度"},
    {"xj3d::Move", "VectorX", "X", "xj3d::Move", u8"X"},
    {"xj3d::Move", "VectorY", "Y", "xj3d::Move", u8"Y"},
    {"xj3d::Move", "VectorZ", "Z", "xj3d::Move", u8"Z"},
    {"xj3d::Rotate", "CenterX", "CenterX", "xj3d::Rotate", u8"中心点 X"},
    {"xj3d::Rotate", "CenterY", "CenterY", "xj3d::Rotate", u8"中心点 Y"},
    {"xj3d::Rotate", "CenterZ", "CenterZ", "xj3d::Rotate", u8"中心点 Z"},
    {"xj3d::Rotate", "AxisDirectionX", "DirectionX", "xj3d::Rotate", u8"轴向 X"},
    {"xj3d::Rotate", "AxisDirectionY", "DirectionY", "xj3d::Rotate", u8"轴向 Y"},
    {"xj3d::Rotate", "AxisDirectionZ", "DirectionZ", "xj3d::Rotate", u8"轴向 Z"},
    {"xj3d::Rotate", "Angle", "Angle", "xj3d::Rotate", u8"角度"},
    {"xj3d::Pattern", "Source", "Source", "xj3d::Pattern", u8"源对象"},
    {"xj3d::LinearPattern", "Source", "Source", "xj3d::Pattern", u8"源对象"},
    {"xj3d::LinearPattern", "Direction1stX", "Direction1 X", "xj3d::LinearPattern", u8"方向1 X"},
    {"xj3d::LinearPattern", "Direction1stY", "Direction1 Y", "xj3d::LinearPattern", u8"方向1 Y"},
    {"xj3d::LinearPattern", "Direction1stZ", "Direction1 Z", "xj3d::LinearPattern", u8"方向1 Z"},
    {"xj3d::LinearPattern", "Count1st", "Count1", "xj3d::LinearPattern", u8"数量1"},
    {"xj3d::LinearPattern", "Spacing1st", "Spacing1", "xj3d::LinearPattern", u8"间隙1"},
    {"xj3d::LinearPattern", "Direction2ndX", "Direction2 X", "xj3d::LinearPattern", u8"方向2 X"},
    {"xj3d::LinearPattern", "Direction2ndY", "Direction2 Y", "xj3d::LinearPattern", u8"方向2 Y"},
    {"xj3d::LinearPattern", "Direction2ndZ", "Direction2 Z", "xj3d::LinearPattern", u8"方向2 Z"},
    {"xj3d::LinearPattern", "Count2nd", "Count2", "xj3d::LinearPattern", u8"数量2"},
    {"xj3d::LinearPattern", "Spacing2nd", "Spacing2", "xj3d::LinearPattern", u8"间隙2"},
    {"xj3d::CircularPattern", "Source", "Source", "xj3d::Pattern", u8"源对象"},
    {"xj3d::CircularPattern", "CenterPointX", "Center Point X", "xj3d::CircularPattern", u8"中心点 X"},
    {"xj3d::CircularPattern", "CenterPointY", "Center Point Y", "xj3d::CircularPattern", u8"中心点 Y"},
    {"xj3d::CircularPattern", "CenterPointZ", "Center Point Z", "xj3d::CircularPattern", u8"中心点 Z"},
    {"xj3d::CircularPattern", "AxisDirectionX", "Axis Direction X", "xj3d::CircularPattern", u8"轴向 X"},
    {"xj3d::CircularPattern", "AxisDirectionY", "Axis Direction Y", "xj3d::CircularPattern", u8"轴向 Y"},
    {"xj3d::CircularPattern", "AxisDirectionZ", "Axis Direction Z", "xj3d::CircularPattern", u8"轴向 Z"},
    {"xj3d::CircularPattern", "TotalAngle", "TotalAngle", "xj3d::CircularPattern", u8"总角度"},
    {"xj3d::CircularPattern", "InstanceCount", "Instance Count", "xj3d::CircularPattern", u8"实例数量"},
    {"xj3d::CircularPattern", "IsClockWise", "Is ClockWise", "xj3d::CircularPattern", u8"顺时针"},
    {"xj3d::SketchPoint", "Position X", "Position X", "xj3d::SketchPoint", u8"位置 X"},
    {"xj3d::SketchPoint", "Position Y", "Position Y", "xj3d::SketchPoint", u8"位置 Y"},
    {"xj3d::SketchCurve", "IsConstruction", "Is Construction", "xj3d::SketchCurve", u8"构造线"},
    {"xj3d::SketchLine", "IsConstruction", "Is Construction", "xj3d::SketchCurve", u8"构造线"},
    {"xj3d::SketchLine", "StartPoint X", "Start Point X", "xj3d::SketchLine", u8"起点 X"},
    {"xj3d::SketchLine", "StartPoint Y", "Start Point Y", "xj3d::SketchLine", u8"起点 Y"},
    {"xj3d::SketchLine", "EndPoint X", "End Point X", "xj3d::SketchLine", u8"终点 X"},
    {"xj3d::SketchLine", "EndPoint Y", "End Point Y", "xj3d::SketchLine", u8"终点 Y"},
    {"xj3d::SketchLine", "Length", "Length", "xj3d::SketchLine", u8"长度"},
    {"xj3d::SketchLine", "Angle", "Angle", "xj3d::SketchLine", u8"角度"},
    {"xj3d::SketchCenterLine", "IsConstruction", "Is Construction", "xj3d::SketchCurve", u8"构造线"},
    {"xj3d::SketchCenterLine", "StartPoint X", "Start Point X", "xj3d::SketchLine", u8"起点 X"},
    {"xj3d::SketchCenterLine", "StartPoint Y", "Start Point Y", "xj3d::SketchLine", u8"起点 Y"},
    {"xj3d::SketchCenterLine", "EndPoint X", "End Point X", "xj3d::SketchLine", u8"终点 X"},
    {"xj3d::SketchCenterLine", "EndPoint Y", "End Point Y", "xj3d::SketchLine", u8"终点 Y"},
    {"xj3d::SketchCircle", "IsConstruction", "Is Construction", "xj3d::SketchCurve", u8"构造线"},
    {"xj3d::SketchCircle", "CenterPoint X", "Center Point X", "xj3d::SketchCircle", u8"圆心 X"},
    {"xj3d::SketchCircle", "CenterPoint Y", "Center Point Y", "xj3d::SketchCircle", u8"圆心 Y"},
    {"xj3d::SketchCircle", "Radius", "Radius", "xj3d::SketchCircle", u8"半径"},
    {"xj3d::SketchCircle", "Diameter", "Diameter", "xj3d::SketchCircle", u8"直径"},
    {"xj3d::SketchCircle", "Perimeter", "Perimeter", "xj3d::SketchCircle", u8"周长"},
    {"xj3d::SketchCircle", "Area", "Area", "xj3d::SketchCircle", u8"面积"},
    {"xj3d::SketchArc", "IsConstruction", "Is Construction", "xj3d::SketchCurve", u8"构造线"},
    {"xj3d::SketchArc", "CenterPoint X", "Center Point X", "xj3d::SketchArc", u8"圆心 X"},
    {"xj3d::SketchArc", "CenterPoint Y", "Center Point Y", "xj3d::SketchArc", u8"圆心 Y"},
    {"xj3d::SketchArc", "Radius", "Radius", "xj3d::SketchArc", u8"半径"},
    {"xj3d::SketchArc", "StartAngle", "Start Angle", "xj3d::SketchArc", u8"起点角度"},
    {"xj3d::SketchArc", "EndAngle", "End Angle", "xj3d::SketchArc", u8"终点角度"},
    {"xj3d::SketchArc", "Total Angle", "Total Angle", "xj3d::SketchArc", u8"总角度"},
    {"xj3d::SketchArc", "Length", "Arc Length", "xj3d::SketchArc", u8"弧长"},
    {"xj3d::SketchEllipse", "IsConstruction", "Is Construction", "xj3d::SketchCurve", u8"构造线"},
    {"xj3d::SketchEllipse", "CenterPoint X", "Center Point X", "xj3d::SketchEllipse", u8"圆心 X"},
    {"xj3d::SketchEllipse", "CenterPoint Y", "Center Point Y", "xj3d::SketchEllipse", u8"圆心 Y"},
    {"xj3d::SketchEllipse", "Major Radius", "Major Radius", "xj3d::SketchEllipse", u8"长轴半径"},
    {"xj3d::SketchEllipse", "Minor Radius", "Minor Radius", "xj3d::SketchEllipse", u8"短轴半径"},
    {"xj3d::SketchEllipse", "Radius Ratio", "Radius Ratio", "xj3d::SketchEllipse", u8"半径比例"},
    {"xj3d::SketchEllipse", "Major Axis Angle", "Major Axis Angle", "xj3d::SketchEllipse", u8"长轴角度"},
    {"xj3d::SketchEllipse", "Perimeter", "Perimeter", "xj3d::SketchEllipse", u8"周长"},
    {"xj3d::SketchEllipse", "Area", "Area", "xj3d::SketchEllipse", u8"面积"},
    {"xj3d::SketchEllipseArc", "IsConstruction", "Is Construction", "xj3d::SketchCurve", u8"构造线"},
    {"xj3d::SketchEllipseArc", "CenterPoint X", "Center Point X", "xj3d::SketchEllipseArc", u8"圆心 X"},
    {"xj3d::SketchEllipseArc", "CenterPoint Y", "Center Point Y", "xj3d::SketchEllipseArc", u8"圆心 Y"},
    {"xj3d::SketchEllipseArc", "Major Radius", "Major Radius", "xj3d::SketchEllipseArc", u8"长轴半径"},
    {"xj3d::SketchEllipseArc", "Minor Radius", "Minor Radius", "xj3d::SketchEllipseArc", u8"短轴半径"},
    {"xj3d::SketchEllipseArc", "Radius Ratio", "Radius Ratio", "xj3d::SketchEllipseArc", u8"半径比例"},
    {"xj3d::SketchEllipseArc", "Major Axis Angle", "Major Axis Angle", "xj3d::SketchEllipseArc", u8"长轴角度"},
    {"xj3d::SketchEllipseArc", "Start Angle", "Start Angle", "xj3d::SketchEllipseArc", u8"起点角度"},
    {"xj3d::SketchEllipseArc", "End Angle", "End Angle", "xj3d::SketchEllipseArc", u8"终点角度"},
    {"xj3d::SketchEllipseArc", "Perimeter", "Perimeter", "xj3d::SketchEllipseArc", u8"周长"},
    {"xj3d::SketchSpline", "IsConstruction", "Is Construction", "xj3d::SketchCurve", u8"构造线"},
    {"xj3d::SketchSpline", "Order", "Order", "xj3d::SketchSpline", u8"阶数"},
    {"xj3d::Helix", "Pitch", "Pitch", "xj3d::Helix", u8"螺距"},
    {"xj3d::Helix", "Turns", "Turns", "xj3d::Helix", u8"圈数"},
    {"xj3d::Helix", "StartAngle", "Start Angle", "xj3d::Helix", u8"起始角度"},
    {"xj3d::Helix", "IsClockWise", "ClockWise", "xj3d::Helix", u8"顺时针"},
    {"xj3d::Helix", "IsReversed", "Reversed", "xj3d::Helix", u8"反向"},
};

// The labels the English catalogue shortens (the class word dropped).
const std::set<std::string> kShortened = {"Box Length", "Box Width", "Box Height", "Cylinder Radius",
    "Cylinder Height", "Sphere Radius", "Cone Radius", "Cone Height", "Torus Major Radius", "Torus Minor Radius",
    "Tube Outer Radius", "Tube Inner Radius", "Tube Height", "Extrusion Depth", "Extrusion Start Offset"};

// Qt's own lookup as the program's tables use it: disambiguated entry first,
// then the plain one, else the source text.
QString viaCatalogue(const QTranslator& catalogue, const char* context, const char* source,
                     const char* disambiguation = nullptr)
{
    // Asks the translator directly instead of installing it in the application. The tables under
    // test are filled once per process, so an installed catalogue could leave translated texts in
    // them and make the other tests depend on their order. The context is the name of the class
    // that owns the table.
    QString text = catalogue.translate(context, source, disambiguation);
    // A catalogue without a matching entry yields an empty string, and the source text stands in.
    // A missing Chinese entry therefore shows up as English in the comparison, while a label that
    // the English catalogue leaves alone simply comes back unchanged.
    return text.isEmpty() ? QString::fromUtf8(source) : text;
}

}  // namespace

// The tables are filled once per process; no catalogue is installed in this
// program, so they hold the source texts.
TEST(ErrorCodeTexts, EveryCodeHasItsTextAndOthersFallBack)
{
    for (const CodeCase& entry : kCodes) {
        // Each code goes through both ways to a text, the table's own getMessage and the free
        // function errorCodeText, and both must agree with the row.
        EXPECT_EQ(QString::fromUtf8(entry.english), ErrorCodeTranslation::instance().getMessage(entry.code))
            << entry.code;
        EXPECT_EQ(QString::fromUtf8(entry.english), errorCodeText(static_cast<int>(entry.code))) << entry.code;
    }
    EXPECT_EQ(ErrorCodeTranslation::instance().getMessage(101), ErrorCodeTranslation::instance().getMessage(1101));
    // Codes without a text of their own get the number between "ErrorCode: " and "!". Most picks
    // lie at an edge: 0, 1000 just before code 1001, 1703 just after the last code 1702, and the
    // largest 32-bit unsigned value, which must print as 4294967295 and not as -1.
    const struct {
        unsigned int code;
        const char* text;
    } fallbacks[] = {{0, "ErrorCode: 0!"}, {401, "ErrorCode: 401!"}, {1000, "ErrorCode: 1000!"},
                     {1703, "ErrorCode: 1703!"}, {4294967295u, "ErrorCode: 4294967295!"}};
    for (const auto& entry : fallbacks)
        EXPECT_EQ(QString(entry.text), ErrorCodeTranslation::instance().getMessage(entry.code));
    // 2147483648 is 2 to the power 31, one more than a 32-bit int holds, so the cast hands
    // errorCodeText the value -2147483648. The expected text has the positive number, so the
    // function has to treat its argument as unsigned again before the number is printed.
    EXPECT_EQ(QString("ErrorCode: 2147483648!"), errorCodeText(static_cast<int>(2147483648u)));
}

TEST(ErrorCodeTexts, ChineseCatalogueTranslatesEveryMessageAndTheFallbackPieces)
{
    QTranslator chinese;
    // The catalogue is a Qt resource. The assertion stops the test when it can't be loaded,
    // because each lookup would otherwise fall back to its English source and bury the one cause
    // under a failure per row.
    ASSERT_TRUE(chinese.load(":/translator/zh-CN"));
    for (const CodeCase& entry : kCodes)
        EXPECT_EQ(QString::fromUtf8(entry.chinese), viaCatalogue(chinese, "ErrorCodeTranslation", entry.english))
            << entry.code;
    // The fallback message is translated in pieces, so the number can go between them. The space
    // after the colon belongs to the source string and must be kept for the lookup to hit; the
    // Chinese piece has a full-width colon and no space. Code 401 would thus read as the Chinese
    // prefix, 401 and a full-width exclamation mark.
    EXPECT_EQ(QString::fromUtf8(u8"错误码："), viaCatalogue(chinese, "ErrorCodeTranslation", "ErrorCode: "));
    EXPECT_EQ(QString::fromUtf8(u8"！"), viaCatalogue(chinese, "ErrorCodeTranslation", "!"));
}

TEST(ParamNameTexts, EveryEntryHasItsLabelInBothLanguages)
{
    QTranslator english;
    QTranslator chinese;
    ASSERT_TRUE(english.load(":/translator/en-US"));
    ASSERT_TRUE(chinese.load(":/translator/zh-CN"));
    for (const ParamCase& entry : kParams) {
        // Names the row in a failure message, since the expectations in the loop look the same for
        // each one. The first operand has to be a std::string, as two char pointers can't be
        // added.
        SCOPED_TRACE(std::string(entry.className) + "::" + entry.key);
        EXPECT_EQ(QString::fromUtf8(entry.english), ParamNamesTranslation::instance().lookup(entry.className, entry.key));
        EXPECT_EQ(QString::fromUtf8(entry.chinese),
                  viaCatalogue(chinese, "ParamNamesTranslation", entry.english, entry.disambiguation));
        QString shown = viaCatalogue(english, "ParamNamesTranslation", entry.english, entry.disambiguation);
        // Only a label listed in kShortened may differ from its source in the English catalogue.
        // For those the loop demands merely that the text differs; a label that is missing from
        // the list but shortened in the catalogue fails in the else branch. The list and the rows
        // with a null disambiguation hold the same fifteen labels.
        if (kShortened.count(entry.english))
            EXPECT_NE(QString::fromUtf8(entry.english), shown);
        else
            EXPECT_EQ(QString::fromUtf8(entry.english), shown);
    }
    // Pins one shortened text exactly, as the loop above accepts whatever differs from the source.
    // Here the class word goes and "Length" stays.
    EXPECT_EQ(QString("Length"), viaCatalogue(english, "ParamNamesTranslation", "Box Length"));
}

TEST(ParamNameTexts, KeysAndMisses)
{
    // The key joins class name and parameter with another "::", so the scope already inside the
    // class name stays part of it.
    EXPECT_EQ("xj3d::Box::Length", ParamNamesTranslation::makeKey("xj3d::Box", "Length"));
    const ParamNamesTranslation& table = ParamNamesTranslation::instance();
    // A miss returns the asked key itself. In the table above Depth belongs to xj3d::Extrusion
    // alone, with the label "Extrusion Depth"; getting plain "Depth" for xj3d::Box shows that the
    // class takes part in the lookup.
    EXPECT_EQ(QString("Depth"), table.lookup("xj3d::Box", "Depth"));
    // This line and the next are hits, told from misses by the text: a miss would give back
    // "VectorX" here and "StartPoint X", without its first space, there.
    EXPECT_EQ(QString("X"), table.lookup("xj3d::Move", "VectorX"));
    EXPECT_EQ(QString("Start Point X"), table.lookup("xj3d::SketchCenterLine", "StartPoint X"));
    // A missed key must be decoded as UTF-8 on its way into the QString. Read as Latin-1, the two
    // bytes of the Greek letter alone would turn into two wrong characters.
    EXPECT_EQ(QString::fromUtf8(u8"角度 α"), table.lookup("xj3d::Box", u8"角度 α"));
}
