// The circular and linear pattern commands driven like a user does: the
// source picked in the view, in the tree or beforehand, the axis face or the
// datum plane, the dialog answered; then the copies, their transforms, the
// pattern modifications and the undo stack.

#include "SolidCommandTestSupport.h"

#include "commands/DialogRunner.h"
#include "modeling/CircularPatternGuiCmd.h"
#include "modeling/LinearPatternGuiCmd.h"

#include <xj3d/CircularPattern.h>
#include <xj3d/Move.h>
#include <xj3d/Rotate.h>
#include <xj3d/SketchCircle.h>

#include <osg/AutoTransform>

#include <QLabel>
#include <QMessageBox>
#include <QRadioButton>

#include <algorithm>
#include <cmath>

namespace extrudetest {
namespace {

// A copy is told from its source by ownership alone: a transform whose owner is not the source
// counts as a copy's. Solids such as the axis cylinder are not excluded, so a test must not give
// them a transform of the type it is counting.
class PatternCommandTest : public SolidCommandFixture {
protected:
    // The modifications of the class that the solids other than `source` own.
    template <class T>
    std::vector<const T*> transformsOfCopies(const xjdb::ElementId& source) const
    {
        std::vector<const T*> found;
        for (const xjdb::ElementId& id : elementsOf<T>()) {
            const T* transform = T::cast(db->getElement(id));
            if (transform->getOwner() != source)
                found.push_back(transform);
        }
        return found;
    }

    // Returns signed degrees in ascending order, so the expected lists have to be sorted the same
    // way. Clockwise copies keep their minus sign: a half turn with three instances reads {-180,
    // -90}.
    std::vector<double> copyAngles(const xjdb::ElementId& source) const
    {
        std::vector<double> angles;
        for (const xj3d::Rotate* rotate : transformsOfCopies<xj3d::Rotate>(source))
            angles.push_back(rotate->getAngle() * 180.0 / M_PI);
        std::sort(angles.begin(), angles.end());
        return angles;
    }

    // The dialog's fields, then the direction, then "Ok".
    static DialogRunner::Answer polarData(const QStringList& values, bool counterClockwise)
    {
        // The fields are typed first and "Ok" is clicked last, because it ends the dialog. The
        // radio button is found by its text, so if no label matches, nothing is clicked and the
        // dialog keeps whatever direction it opened with.
        return DialogScript::typing(values, [counterClockwise](QDialog& dialog) {
            for (QRadioButton* button : dialog.findChildren<QRadioButton*>())
                if (button->text() == (counterClockwise ? "CCW" : "CW"))
                    button->click();
            DialogScript::clicking(QString("Ok"))(dialog);
        });
    }

    // In OpenSceneGraph a node mask of zero keeps a node from being traversed, so a non-zero mask
    // counts as shown here.
    bool axesShown() const { return scene->getWorkingPlaneAxes()->getNodeMask() != 0; }
};

// The count includes the source. A full turn is divided by the count, 360 / 6 = 60, since a copy
// at 360 would land on the source. A partial turn is divided by the gaps between instances, 180 /
// (3 - 1) = 90, so the last copy sits at the end angle.
TEST_F(PatternCommandTest, CopiesOfATopLevelBoxTurnAboutACylinderAxis)
{
    struct Case {
        const char* angle;
        const char* count;
        bool counterClockwise;
        std::vector<double> turns;
    };
    const Case cases[] = {
        {"360", "6", true, {60, 120, 180, 240, 300}},
        {"180", "3", true, {90, 180}},
        {"180", "3", false, {-180, -90}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.angle) + " " + c.count + (c.counterClockwise ? " CCW" : " CW"));
        // Googletest has already run SetUp once before the body. It is run again for each case
        // because the box count below holds only if the solids of the previous case are gone.
        SetUp();
        const xjdb::ElementId source = box(10, 10, 10);
        const xjdb::ElementId axis = cylinder(5, 10, {50, 0, 0});
        lookAtModel(osg::BoundingSphere(osg::Vec3d(25, 0, 5), 40));
        // Read after the solids are built, so that the difference at the end is the command's own
        // contribution.
        const size_t steps = undoDepth();

        ASSERT_EQ(0, app->executeCommand("CircularPattern"));
        auto* command = running<CircularPatternGuiCmd>();
        ASSERT_NE(nullptr, command);
        ASSERT_EQ(1, command->getStep());
        move(toWidget({5, 0, 5}));
        click(toWidget({5, 0, 5}));
        ASSERT_EQ(2, command->getStep());
        EXPECT_EQ(source, command->sourceId);

        // The answer has to be queued before the axis face is clicked, because that click brings
        // up the dialog.
        DialogScript script;
        script.answer(polarData({c.angle, c.count}, c.counterClockwise));
        // The cylinder has radius 5 around x = 50, so (50, -5, 5) lies on its side face at half
        // height.
        move(toWidget({50, -5, 5}));
        ASSERT_TRUE(command->faceHover) << "the cylinder's face is hovered";
        click(toWidget({50, -5, 5}));
        ASSERT_TRUE(backToSelect());
        ASSERT_EQ(1u, script.shown().size());

        EXPECT_EQ(c.turns.size() + 1, elementsOf<xj3d::Box>().size());
        const std::vector<double> angles = copyAngles(source);
        ASSERT_EQ(c.turns.size(), angles.size());
        // The size assertion above keeps this index inside both lists.
        for (size_t i = 0; i < angles.size(); ++i)
            EXPECT_NEAR(c.turns[i], angles[i], 1e-9);
        // The axis direction is checked along with the angles because a rotation by 90 about +Z
        // equals one by -90 about -Z; the signs in the table mean something only for a fixed axis.
        for (const xj3d::Rotate* rotate : transformsOfCopies<xj3d::Rotate>(source)) {
            EXPECT_NEAR(50.0, rotate->getCenterPoint().x(), 1e-9);
            EXPECT_NEAR(1.0, rotate->getAxisDirection().z(), 1e-9);
        }
        EXPECT_EQ(steps + 1, undoDepth()) << "one undo step";
        (void)axis;
    }
}

// The source is a cylinder on purpose: its side face would otherwise qualify as an axis, which a
// box face would not. Both passes share one document, which works because neither may change it.
TEST_F(PatternCommandTest, TheSourceOwnFaceIsNoAxisAndCancelOrOneCountChangeNothing)
{
    const xjdb::ElementId source = cylinder(5, 10, {0, 0, 0});
    cylinder(5, 10, {50, 0, 0});
    lookAtModel(osg::BoundingSphere(osg::Vec3d(25, 0, 5), 40));
    const size_t steps = undoDepth();
    for (const bool cancel : {true, false}) {
        SCOPED_TRACE(cancel ? "Cancel" : "count 1");
        select(xjap::Selection(source));
        ASSERT_EQ(0, app->executeCommand("CircularPattern"));
        auto* command = running<CircularPatternGuiCmd>();
        ASSERT_NE(nullptr, command);
        ASSERT_EQ(2, command->getStep()) << "the selected solid skips step 1";
        // This point is on the side of the source, 5 in front of its axis. The same spot on the
        // second cylinder, at x = 50, is accepted below.
        move(toWidget({0, -5, 5}));
        EXPECT_FALSE(command->faceHover) << "the source's own face";
        // A count of 1 covers just the source itself, so confirming the dialog ends the command
        // with nothing to create, exactly like "Cancel".
        DialogScript script;
        if (cancel)
            script.click(QString("Cancel"));
        else
            script.answer(polarData({"360", "1"}, true));
        move(toWidget({50, -5, 5}));
        click(toWidget({50, -5, 5}));
        ASSERT_TRUE(backToSelect());
        EXPECT_EQ(steps, undoDepth());
        EXPECT_EQ(2u, elementsOf<xj3d::Cylinder>().size());
    }
}

// The hole is 30 away from the axis at (50, 50), so four instances over a full turn are centred at
// (80, 50), (50, 80), (20, 50) and (50, 20), all inside the plate and clear of each other.
TEST_F(PatternCommandTest, AHoleChosenInTheTreeBecomesOneCircularPatternOfThePlate)
{
    const xjdb::ElementId plate = model().extrudedRectangle(0, 0, 100, 100, 10);
    xjdb::ElementId hole;
    orvextest::ModelBuilder builder = model();
    // Everything the cut needs is made in one leaf transaction. The plate is opened through that
    // same leaf because createCut takes the solid it cuts, and the id is carried out for use after
    // the leaf has ended.
    builder.inLeaf([&](xjdb::Transaction& leaf) {
        xj3d::Sketch* sketch = nullptr;
        builder.added(leaf, xj3d::Sketch::create(db, xj3d::SketchPlane(), sketch), sketch);
        xj3d::SketchCircle* circle = nullptr;
        builder.added(leaf, xj3d::SketchCircle::create(db, {80, 50}, 5, circle), circle);
        EXPECT_EQ(0, sketch->addEntity(circle));
        xj3d::Extrusion* cut = nullptr;
        builder.added(leaf,
                      xj3d::Extrusion::createCut(db, sketch, 10, builder.opened<xj3d::Solid>(leaf, plate), cut),
                      cut);
        hole = cut->getId();
    });
    // The axis cylinder stands on top of the plate, from z = 10 to 20, which leaves its side face
    // free to be picked at z = 15. It is a separate solid and does not enter the plate's volume.
    cylinder(5, 10, {50, 50, 10});
    lookAtModel(osg::BoundingSphere(osg::Vec3d(50, 50, 10), 80));
    const size_t steps = undoDepth();

    ASSERT_EQ(0, app->executeCommand("CircularPattern"));
    auto* command = running<CircularPatternGuiCmd>();
    ASSERT_NE(nullptr, command);
    clickInTree(hole);
    // The step is polled instead of being asserted at once, so the tree's selection has time to
    // reach the command.
    ASSERT_TRUE(waitFor([&] { return command->getStep() == 2; }));
    EXPECT_EQ(hole, command->sourceId);
    DialogScript script;
    script.answer(polarData({"360", "4"}, true));
    move(toWidget({50, 45, 15}));
    ASSERT_TRUE(command->faceHover);
    click(toWidget({50, 45, 15}));
    ASSERT_TRUE(backToSelect());

    EXPECT_EQ(1u, elementsOf<xj3d::CircularPattern>().size());
    const orvextest::SolidFacts facts = orvextest::factsOf(solid(plate)->getShape());
    EXPECT_TRUE(facts.valid);
    // The plate holds 100 * 100 * 10 = 100000 and each hole removes pi * 25 * 10 = 250 pi. Four
    // separate holes remove 1000 pi, leaving about 96858.4; a missing or overlapping instance
    // would show here.
    EXPECT_NEAR(100000.0 - 1000.0 * M_PI, facts.volume, 0.01);
    EXPECT_EQ(steps + 1, undoDepth());
}

// Three instances 10 apart and two instances 20 apart make a grid of 3 * 2 = 6. The place (0, 0)
// is the source, which leaves five copies.
TEST_F(PatternCommandTest, LinearCopiesMoveAlongTheDatumPlaneAxes)
{
    const std::vector<xjdb::ElementId> planes = model().principalDatumPlanes();
    const xjdb::ElementId source = cylinder(5, 10, {0, 0, 0});
    lookAtModel(osg::BoundingSphere(osg::Vec3d(0, 0, 5), 30));
    const size_t steps = undoDepth();

    select(xjap::Selection(source));
    ASSERT_EQ(0, app->executeCommand("LinearPattern"));
    auto* command = running<LinearPatternGuiCmd>();
    ASSERT_NE(nullptr, command);
    ASSERT_EQ(2, command->getStep());
    DialogScript script;
    typeOk(script, {"3", "10", "2", "20"});
    clickInTree(planes[0]);
    ASSERT_TRUE(backToSelect());
    EXPECT_FALSE(axesShown());

    std::vector<std::array<double, 3>> moves;
    for (const xj3d::Move* move : transformsOfCopies<xj3d::Move>(source))
        moves.push_back({move->getVector().x(), move->getVector().y(), move->getVector().z()});
    // Arrays compare element by element, so the moves are ordered by x and then y, the order in
    // which the expected list is written.
    std::sort(moves.begin(), moves.end());
    const std::vector<std::array<double, 3>> expected = {
        {0, 20, 0}, {10, 0, 0}, {10, 20, 0}, {20, 0, 0}, {20, 20, 0}};
    ASSERT_EQ(expected.size(), moves.size());
    for (size_t i = 0; i < moves.size(); ++i)
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(expected[i][k], moves[i][k], 1e-9);
    EXPECT_EQ(6u, elementsOf<xj3d::Cylinder>().size());
    EXPECT_EQ(steps + 1, undoDepth());
}

// The two refused inputs lie just past the limits: 1 * 1 leaves only the source, and 101 * 100 =
// 10100 exceeds 10,000. The entry without a warning stands for cancelling.
TEST_F(PatternCommandTest, LinearRefusalsAndCancelChangeNothing)
{
    const std::vector<xjdb::ElementId> planes = model().principalDatumPlanes();
    const xjdb::ElementId source = cylinder(5, 10, {0, 0, 0});
    const size_t steps = undoDepth();
    struct Case {
        QStringList values;
        const char* warning;
    };
    const Case cases[] = {
        {{"1", "10", "1", "20"}, "At least one of the count in Direction 1 and Direction 2 must be greater than 1."},
        {{"101", "10", "100", "20"},
         "The number of instances in a linear pattern must be less than or equal to 10,000."},
        {{}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.warning ? c.warning : "Cancel");
        select(xjap::Selection(source));
        ASSERT_EQ(0, app->executeCommand("LinearPattern"));
        ASSERT_NE(nullptr, running<LinearPatternGuiCmd>());
        DialogScript script;
        // A refused input shows two dialogs in turn, the data dialog and then the message box, so
        // both answers are queued up front.
        if (c.warning)
            typeOk(script, c.values).click(QMessageBox::Ok);
        else
            script.answer([this](QDialog& dialog) {
                // This can only be checked from inside the answer; once the dialog is closed the
                // axes are expected to be hidden again.
                EXPECT_TRUE(axesShown()) << "the plane's axes are shown while the dialog is up";
                DialogScript::clicking(QString("Cancel"))(dialog);
            });
        clickInTree(planes[0]);
        ASSERT_TRUE(backToSelect());
        if (c.warning) {
            // An assertion and not an expectation, because the next lines read the second entry.
            ASSERT_EQ(2u, script.shown().size());
            EXPECT_EQ(QString(c.warning), script.shown()[1].text);
            EXPECT_EQ(QMessageBox::Warning, script.shown()[1].icon);
        }
        EXPECT_FALSE(axesShown());
        EXPECT_EQ(steps, undoDepth());
        EXPECT_EQ(1u, elementsOf<xj3d::Cylinder>().size());
    }
}

// The cut belongs to the plate, so this covers a source that is not a top-level solid. No axis is
// picked; the test ends with the command waiting in step 2.
TEST_F(PatternCommandTest, AFeatureSolidSelectedBeforehandIsAPatternSource)
{
    const xjdb::ElementId plate = model().extrudedRectangle(0, 0, 100, 100, 10);
    const xjdb::ElementId hole = model().extrudedRectangle(70, 40, 10, 10, 10, true, plate);
    select(xjap::Selection(hole));
    ASSERT_EQ(0, app->executeCommand("CircularPattern"));
    auto* command = running<CircularPatternGuiCmd>();
    ASSERT_NE(nullptr, command);
    EXPECT_EQ(2, command->getStep()) << "an owned solid that can be patterned skips step 1";
    EXPECT_EQ(hole, command->sourceId);
    ASSERT_EQ(1u, app->getSelManager()->getSelectionSet().count()) << "it stays selected";
}

}  // namespace
}  // namespace extrudetest
