/*
 * Shows the features of the active document as a tree of name and id cells and keeps it in step
 * with the database and the selection manager. Activating a document fills the tree and then
 * registers for changes; from there onDatabaseChanged adds, updates, removes and re-sorts rows.
 * The map itemEntries leads from an element id to its two items, while the numbering and expansion
 * maps let a feature that leaves and returns keep its number and its open or closed state.
 * Selection travels both ways, with syncState stopping the echo. Context menu and keys lead to
 * erasing, copying and other commands.
 */
#include "shell/FeatureTreeWidget.h"

#include "shell/PropertyEdits.h"

#include "commands/MessageBoxes.h"
#include "commands/TransactionUtils.h"
#include "scene/ElementClasses.h"
#include "scene/HighlightSet.h"
#include "scene/Scene.h"
#include "shell/Application.h"
#include "shell/CmdActionMgr.h"
#include "shell/FeatureTreeHooks.h"

#include <xj3d/Boolean.h>
#include <xj3d/DatumPlane.h>
#include <xj3d/Feature.h>
#include <xj3d/Sketch.h>
#include <xj3d/Solid.h>
#include <xjap/DocManager.h>
#include <xjap/Document.h>
#include <xjap/EnvManager.h>
#include <xjap/SelManager.h>
#include <xjap/Selection.h>
#include <xjap/SelectionSet.h>
#include <xjdb/Database.h>
#include <xjdb/DatabaseChangedDetails.h>
#include <xjdb/Element.h>
#include <xjdb/Transaction.h>
#include <xjdb/TransactionManager.h>

#include <QAction>
#include <QEvent>
#include <QHeaderView>
#include <QHoverEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QVBoxLayout>

QFeatureItem::~QFeatureItem() = default;

// While a transaction is open, Delete, Ctrl+C and Ctrl+V are not acted on here and go to the base
// class like other keys, so the tree does not start an edit in the middle of another one.
void FeatureTreeView::keyPressEvent(QKeyEvent* event)
{
    if (!hasOpenTransaction()) {
        if (event->key() == Qt::Key_Delete) {
            emit eraseCurrentSelections();
            return;
        }
        if (event->key() == Qt::Key_C && (event->modifiers() & Qt::ControlModifier)) {
            const int result = treehooks::copySelectionToClipboard();
            if (result != 0)
                treehooks::showCopyError(result);
            // Returning here keeps the base class from handling the key as well; its own copy
            // shortcut would put the text of the current cell on the clipboard.
            return;
        }
        if (event->key() == Qt::Key_V && (event->modifiers() & Qt::ControlModifier)) {
            treehooks::pasteFromClipboard();
            return;
        }
    }
    QTreeView::keyPressEvent(event);
}

FeatureTreeHoverDelegate::FeatureTreeHoverDelegate(QAbstractItemView* view) : QStyledItemDelegate(view), view(view) {}

FeatureTreeHoverDelegate::~FeatureTreeHoverDelegate() = default;

// Remembers the cell under the mouse and repaints just the two cells concerned: the old one to
// lose its frame, the new one to gain it. An invalid index means that no cell is hovered.
void FeatureTreeHoverDelegate::setHoveredIndex(const QModelIndex& index)
{
    if (QModelIndex(hovered) == index)
        return;
    // The old rectangle has to be taken before hovered is overwritten, as nothing else remembers
    // which cell it was.
    QRect oldRect;
    if (hovered.isValid())
        oldRect = view->visualRect(hovered);
    hovered = index;
    QRect newRect;
    if (index.isValid())
        newRect = view->visualRect(index);
    if (oldRect.isValid())
        view->viewport()->update(oldRect);
    if (newRect.isValid())
        view->viewport()->update(newRect);
}

void FeatureTreeHoverDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                     const QModelIndex& index) const
{
    QStyledItemDelegate::paint(painter, option, index);
    if (view->selectionMode() == QAbstractItemView::NoSelection && QModelIndex(hovered) == index &&
        (option.state & QStyle::State_MouseOver)) {
        // The painter goes on to draw other cells, so the brush and pen set here must not outlast
        // this one.
        painter->save();
        painter->setBrush(Qt::NoBrush);
        painter->setPen(QPen(QColor(128, 128, 128, 255), 1, Qt::SolidLine));
        // A one-pixel outline covers one pixel more than the rectangle's width and height. A cell
        // of 200 by 20 shrinks to 198 by 18, the frame covers 199 by 19, and it stays inside the
        // area that setHoveredIndex repaints.
        painter->drawRect(option.rect.adjusted(1, 1, -1, -1));
        painter->restore();
    }
}

// Orders new features so that an owner comes before the features it owns, because placeRow can
// attach a row only to an owner that already has an entry. With features 5, 7 and 9, where 7 owns
// 5, the roots are 7 and 9 and the result is 7, 5, 9. Ids whose element is missing or is no
// feature get no place of their own.
std::vector<xjdb::ElementId> AddedIdsSortAlgo::sort(const xjdb::Database* database,
                                                    const std::set<xjdb::ElementId>& ids)
{
    std::map<xjdb::ElementId, std::shared_ptr<Node>> nodes;
    std::vector<std::shared_ptr<Node>> roots;
    // Finds or creates the node of an id. A child with a smaller id than its owner is visited
    // first and creates the owner's node early; the owner's own visit then finds that node with
    // the child already in it.
    auto nodeOf = [&nodes](const xjdb::ElementId& id) {
        auto& node = nodes[id];
        if (!node) {
            node = std::make_shared<Node>();
            node->id = id;
        }
        return node;
    };
    for (const xjdb::ElementId& id : ids) {
        const xjdb::Element* element = database->getElement(id);
        if (!element || !xj3d::Feature::cast(element))
            continue;
        auto node = nodeOf(id);
        // An owner outside the given ids makes the feature a root of this batch only. Its row can
        // still go below that owner, since placeRow looks the owner up in the tree.
        const xjdb::ElementId owner = element->getOwner();
        if (!owner.isNull() && ids.count(owner))
            nodeOf(owner)->children.push_back(node);
        else
            roots.push_back(node);
    }
    std::sort(roots.begin(), roots.end(), [](const auto& a, const auto& b) { return a->id < b->id; });
    std::vector<xjdb::ElementId> out;
    for (const auto& root : roots) {
        out.push_back(root->id);
        appendChildren(root, out);
    }
    return out;
}

// Walks depth first and writes each child before its own children, which extends the owner-first
// order to every depth.
void AddedIdsSortAlgo::appendChildren(const std::shared_ptr<Node>& node, std::vector<xjdb::ElementId>& out)
{
    for (const auto& child : node->children) {
        out.push_back(child->id);
        appendChildren(child, out);
    }
}

// Stores the code and picks the icon by range: 0 shows none, 1 to 1000 the warning, anything above
// 1000 the error. So 101 gives a warning and 1101 an error. The code is stored even when there is
// no name item to decorate.
void FeatureTreeWidget::ItemEntry::setErrorCode(unsigned int code, const FeatureTreeWidget& tree)
{
    if (code == errorCode)
        return;
    errorCode = code;
    if (!nameItem)
        return;
    if (code > 1000)
        nameItem->setIcon(tree.errorIcon);
    else if (code >= 1)
        nameItem->setIcon(tree.warningIcon);
    else
        nameItem->setIcon(tree.emptyIcon);
}

FeatureTreeWidget::FeatureTreeWidget(QWidget* parent) : QWidget(parent)
{
    errorIcon.addFile(":/images/MsgBox_Error.png", QSize(16, 16));
    warningIcon.addFile(":/images/MsgBox_Warning.png", QSize(16, 16));
    // An icon made from a pixmap without any size draws nothing; setting it takes a former warning
    // or error icon off a row.
    QPixmap empty(0, 0);
    empty.fill(Qt::transparent);
    emptyIcon = QIcon(empty);

    // Maps class names to the words used in row names. The macro only marks the texts for the
    // translation tools; the loop below looks them up, so the names keep the language in force
    // when the widget is built. A class not listed here falls back to stripNamespace.
    const char* const names[][2] = {
        {elementClasses::kBox, QT_TR_NOOP("Box")},
        {elementClasses::kCylinder, QT_TR_NOOP("Cylinder")},
        {elementClasses::kSphere, QT_TR_NOOP("Sphere")},
        {elementClasses::kCone, QT_TR_NOOP("Cone")},
        {elementClasses::kTorus, QT_TR_NOOP("Torus")},
        {elementClasses::kTube, QT_TR_NOOP("Tube")},
        {elementClasses::kUnion, QT_TR_NOOP("Union")},
        {elementClasses::kDifference, QT_TR_NOOP("Difference")},
        {elementClasses::kIntersection, QT_TR_NOOP("Intersection")},
        {elementClasses::kDatumPlane, QT_TR_NOOP("DatumPlane")},
        {elementClasses::kSketch, QT_TR_NOOP("Sketch")},
        {elementClasses::kHelix, QT_TR_NOOP("Helix")},
        {elementClasses::kImportedSolid, QT_TR_NOOP("Imported Solid")},
        {elementClasses::kExtrusion, QT_TR_NOOP("Extrusion")},
        {elementClasses::kRevolution, QT_TR_NOOP("Revolution")},
        {elementClasses::kSweep, QT_TR_NOOP("Sweep")},
        {elementClasses::kLoft, QT_TR_NOOP("Loft")},
        {elementClasses::kChamfer, QT_TR_NOOP("Chamfer")},
        {elementClasses::kFillet, QT_TR_NOOP("Fillet")},
        {elementClasses::kShell, QT_TR_NOOP("Shell")},
        {elementClasses::kDraft, QT_TR_NOOP("Draft")},
        {elementClasses::kMove, QT_TR_NOOP("Move")},
        {elementClasses::kRotate, QT_TR_NOOP("Rotate")},
        {elementClasses::kMirror, QT_TR_NOOP("Mirror")},
        {elementClasses::kLinearPattern, QT_TR_NOOP("Linear Pattern")},
        {elementClasses::kCircularPattern, QT_TR_NOOP("Circular Pattern")},
    };
    for (const auto& entry : names)
        classDisplayNames[entry[0]] = tr(entry[1]);
    defaultPlaneNames[0] = tr("XOY");
    defaultPlaneNames[1] = tr("YOZ");
    defaultPlaneNames[2] = tr("XOZ");

    createTreeView();

    // Joining the reactor lists comes after createTreeView because the callbacks use the model and
    // the view at once.
    Application* app = Application::instance();
    if (app->getDocManager())
        app->getDocManager()->addReactor(this);
    if (app->getSelManager())
        app->getSelManager()->addReactor(this);
}

// Leaves the lists the widget has joined, since a reactor left behind would be called after its
// destruction. The database is known through reactorDatabase, which is set when a document is
// activated and cleared when that document is deactivated.
FeatureTreeWidget::~FeatureTreeWidget()
{
    hoverPreview.reset();
    Application* app = Application::instance();
    if (reactorDatabase)
        reactorDatabase->removeReactor(this);
    if (app->getDocManager())
        app->getDocManager()->removeReactor(this);
    if (app->getSelManager())
        app->getSelManager()->removeReactor(this);
}

// Builds the view, its two-column model and the hover delegate, then connects the signals. The
// order matters in several places, as noted below.
void FeatureTreeWidget::createTreeView()
{
    treeView = new FeatureTreeView(this);
    treeView->setSelectionBehavior(QAbstractItemView::SelectRows);
    treeView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    treeView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    model = new FeatureTreeModel(treeView);
    // The columns have to exist before their header texts can be set.
    model->setColumnCount(2);
    model->setHeaderData(0, Qt::Horizontal, tr("Name"), Qt::EditRole);
    model->setHeaderData(1, Qt::Horizontal, tr("Id"), Qt::EditRole);
    // Setting the model gives the view a new selection model and creates the header sections. The
    // column widths and the connection to selectionModel() therefore have to come after it.
    treeView->setModel(model);
    treeView->setColumnWidth(0, 200);
    treeView->setColumnWidth(1, 50);
    treeView->setContextMenuPolicy(Qt::CustomContextMenu);
    hoverDelegate = new FeatureTreeHoverDelegate(treeView);
    treeView->setItemDelegate(hoverDelegate);
    // Mouse movement over the rows reaches the viewport and not the tree view itself, so the
    // filter goes there. WA_Hover is what makes Qt send the hover events that eventFilter handles.
    treeView->viewport()->installEventFilter(this);
    treeView->viewport()->setAttribute(Qt::WA_Hover);

    connect(treeView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &FeatureTreeWidget::onSelfSelectionChanged);
    connect(treeView, &QWidget::customContextMenuRequested, this, &FeatureTreeWidget::onCustomContextMenu);
    connect(treeView, &QTreeView::collapsed, this, &FeatureTreeWidget::onCollapsed);
    connect(treeView, &QTreeView::expanded, this, &FeatureTreeWidget::onExpanded);
    connect(treeView, &FeatureTreeView::eraseCurrentSelections, this, &FeatureTreeWidget::onContextMenu_Erase);
    connect(treeView, &QAbstractItemView::clicked, this, &FeatureTreeWidget::onTreeViewClicked);
    treeView->setColumnHidden(1, false);

    setWindowTitle(tr("FeatureTree"));
    setMinimumWidth(200);
    setMinimumHeight(200);
    resize(200, 200);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(treeView);
}

QSize FeatureTreeWidget::sizeHint() const
{
    return QSize(300, 400);
}

// Cuts the text up to and including the first "::". In "xj3d::Box" the colon is found at 4, and
// the text from 6 on is "Box". A name without a colon, or with nothing behind the two characters,
// is returned whole.
QString FeatureTreeWidget::stripNamespace(const std::string& className)
{
    const auto colon = className.find(':');
    if (colon == std::string::npos || colon + 2 >= className.size())
        return QString::fromStdString(className);
    return QString::fromStdString(className.substr(colon + 2));
}

// Forgets the document entirely. The entries hold bare pointers to items that go away with the
// rows, so both have to be emptied together. Numbering starts again at 1 and rows added later
// start expanded.
void FeatureTreeWidget::clear()
{
    model->removeRows(0, model->rowCount());
    classNumbering.clear();
    releasedNumbers.clear();
    itemEntries.clear();
    expansionStates.clear();
}

// Returns null for an id without an entry. The pointer leads into the map and must not be used
// once that entry has been erased.
const FeatureTreeWidget::ItemEntry* FeatureTreeWidget::findItems(const xjdb::ElementId& id) const
{
    const auto found = itemEntries.find(id);
    return found == itemEntries.end() ? nullptr : &found->second;
}

FeatureTreeWidget::ElementErrors FeatureTreeWidget::readErrors(const xjdb::Database* database)
{
    return rebuildErrorsOf(database);
}

void FeatureTreeWidget::onDocumentCreated(xjap::Document*) {}
void FeatureTreeWidget::onDocumentToBeDestroyed(xjap::Document*) {}
void FeatureTreeWidget::onDocumentDestroyed(const std::wstring&) {}
void FeatureTreeWidget::onDocumentToBeActivated(xjap::Document*) {}

// Stops listening before the rows go, and forgets the database pointer so that the destructor does
// not use it after the document has closed.
void FeatureTreeWidget::onDocumentToBeDeactivated(xjap::Document* document)
{
    if (document && document->getDatabase())
        document->getDatabase()->removeReactor(this);
    if (document && document->getDatabase() == reactorDatabase)
        reactorDatabase = nullptr;
    clear();
}

void FeatureTreeWidget::onDocumentActivated(xjap::Document* document)
{
    clear();
    xjdb::Database* database = document ? document->getDatabase() : nullptr;
    if (!database)
        return;
    // The whole database is collected first because the sort needs the complete set to tell which
    // owners are part of it.
    std::set<xjdb::ElementId> ids;
    for (auto it = database->newIterator(); !it->done(); it->next())
        ids.insert(it->item());
    if (!ids.empty()) {
        const ElementErrors errors = readErrors(database);
        FirstChildCache cache;
        addItems(database, ids, errors, cache);
    }
    // The rows were attached in id order, which need not be the order in which a solid lists its
    // children. A parent with a single row needs no sorting.
    std::set<xjdb::ElementId> parents;
    for (const auto& [id, entry] : itemEntries)
        if (entry.nameItem && entry.nameItem->rowCount() > 1)
            parents.insert(id);
    sortChildren(database, parents);
    // Joined only after the tree is filled, so that changes are reported against rows that exist.
    database->addReactor(this);
    reactorDatabase = database;
}

// Brings the tree up to date after a change. Additions go first, so that a modified feature can
// move below an owner that has just appeared. Removals go last, so that a feature which has left
// an erased owner is moved out before the owner's row is deleted with all that hangs below it. The
// error codes and the first-child cache are obtained once and shared by both steps that place
// rows.
void FeatureTreeWidget::onDatabaseChanged(const xjdb::Database* database, const std::set<xjdb::ElementId>& added,
                                          const std::set<xjdb::ElementId>& modified,
                                          const std::set<xjdb::ElementId>& erased,
                                          const xjdb::DatabaseChangedDetails& details)
{
    const ElementErrors errors = readErrors(database);
    FirstChildCache cache;
    if (!added.empty())
        addItems(database, added, errors, cache);
    for (const xjdb::ElementId& id : modified) {
        const xjdb::Element* element = database->getElement(id);
        if (element && xj3d::Feature::cast(element))
            updateItem(database, element, errors, cache);
    }
    if (!erased.empty())
        removeItems(database, erased);

    std::set<xjdb::ElementId> parents;
    // Notes the row above the given one for sorting. A top-level item has no parent item and adds
    // nothing, so the top level keeps the order in which rows were appended.
    auto parentOf = [this](const xjdb::ElementId& id, std::set<xjdb::ElementId>& out) {
        const ItemEntry* entry = findItems(id);
        if (!entry || !entry->nameItem)
            return;
        if (auto* parent = dynamic_cast<QFeatureItem*>(entry->nameItem->parent()))
            out.insert(parent->getId());
    };
    for (const xjdb::ElementId& id : added)
        parentOf(id, parents);
    // A modification that leaves the feature's level alone cannot disturb the order of its
    // siblings, so its parent is not sorted again.
    for (const xjdb::ElementId& id : modified)
        if (details.isLevelChanged(id))
            parentOf(id, parents);
    sortChildren(database, parents);
}

void FeatureTreeWidget::addItems(const xjdb::Database* database, const std::set<xjdb::ElementId>& ids,
                                 const ElementErrors& errors, FirstChildCache& cache)
{
    for (const xjdb::ElementId& id : AddedIdsSortAlgo::sort(database, ids)) {
        const xjdb::Element* element = database->getElement(id);
        if (element && xj3d::Feature::cast(element))
            addItem(database, element->getOwner(), element, errors, cache);
    }
}

// Gives a new feature its number, its name and its state, then attaches its row. The row is placed
// last because placeRow reads the entry made by createItems.
void FeatureTreeWidget::addItem(const xjdb::Database* database, const xjdb::ElementId& ownerId,
                                const xjdb::Element* feature, const ElementErrors& errors, FirstChildCache& cache)
{
    const xjdb::ElementId id = feature->getId();
    const std::string& className = feature->getClassInfo().className();
    auto numbering = classNumbering.find(className);
    // The first feature of a class gets 1. Later ones get the highest number in use plus one, so
    // gaps are not refilled: with 1 and 3 in use the next is 4. If all numbers of the class have
    // been given back, counting starts again at 1.
    int number = 1;
    if (numbering == classNumbering.end()) {
        const auto display = classDisplayNames.find(className);
        ClassNumbering entry;
        entry.displayName = display != classDisplayNames.end() ? display->second : stripNamespace(className);
        numbering = classNumbering.emplace(className, entry).first;
    } else {
        // An id that was removed and is added again takes back the number removeItem noted for it.
        // A box that was Box2 returns as Box2 even if Box3 has been made meanwhile.
        const auto released = releasedNumbers.find(id);
        if (released != releasedNumbers.end())
            number = released->second;
        else if (!numbering->second.numbers.empty())
            number = *numbering->second.numbers.rbegin() + 1;
    }
    numbering->second.numbers.insert(number);

    QString name;
    // Cut solids share the counter of their class: after Box1, a cut box reads Box-Cut2.
    const auto* solid = xj3d::Solid::cast(feature);
    if (solid && solid->isCut())
        name = numbering->second.displayName + tr("-Cut") + QString::number(number);
    else
        name = numbering->second.displayName + QString::number(number);
    // Datum planes with ids up to 1003 are shown under a fixed or stored name and not a numbered
    // one. They have still taken a number above, so if three of them come first, the next plane is
    // DatumPlane4.
    if (feature->getClassInfo() == xj3d::DatumPlane::desc() && id.value() <= 1003) {
        const std::string& planeName = xj3d::DatumPlane::cast(feature)->getName();
        if (planeName == "TOP")
            name = defaultPlaneNames[0];
        else if (planeName == "RIGHT")
            name = defaultPlaneNames[1];
        else if (planeName == "FRONT")
            name = defaultPlaneNames[2];
        else
            name = QString::fromStdString(planeName);
    }

    if (itemEntries.count(id))
        return;
    ItemEntry* entry = createItems(id, name, number);
    // Bit 0 of flags records that the row is drawn as hidden; updateItem compares against it to
    // notice a change.
    if (feature->isHidden()) {
        entry->nameItem->setForeground(QBrush(Qt::lightGray));
        entry->idItem->setForeground(QBrush(Qt::lightGray));
        entry->flags |= 1;
    }
    const auto error = errors.find(id);
    if (error != errors.end())
        entry->setErrorCode(error->second, *this);
    placeRow(database, id, ownerId, cache);
}

// Creates the two cells of a row and registers them without attaching them to the model. Until
// placeRow does that, the entry is the only way to reach them.
FeatureTreeWidget::ItemEntry* FeatureTreeWidget::createItems(const xjdb::ElementId& id, const QString& name,
                                                             int number)
{
    ItemEntry entry;
    entry.idItem = new QFeatureIdItem(id);
    entry.nameItem = new QFeatureNameItem(id, name, number);
    // emplace leaves an existing state alone. removeItem keeps these states, so a feature that
    // comes back is as open or closed as it was before.
    expansionStates.emplace(id, true);
    return &itemEntries.emplace(id, entry).first->second;
}

xjdb::ElementId FeatureTreeWidget::firstChildOf(const xjdb::Database* database, const xjdb::ElementId& ownerId,
                                                FirstChildCache& cache) const
{
    // The null id is cached too, so an owner that is no boolean is looked up just once per change.
    // It never matches the feature being placed, whose row is then appended.
    auto found = cache.find(ownerId);
    if (found == cache.end()) {
        // Only a boolean names a first child (its target); there is none
        // other to put first.
        const auto* boolean = xj3d::Boolean::cast(database->getElement(ownerId));
        found = cache.emplace(ownerId, boolean ? boolean->getTarget() : xjdb::ElementId()).first;
    }
    return found->second;
}

// Attaches a new row at the top level or below its owner, putting the target of a boolean first.
// If the owner has no row, the cells stay detached but keep their entry, and updateItem can place
// them later.
void FeatureTreeWidget::placeRow(const xjdb::Database* database, const xjdb::ElementId& id,
                                 const xjdb::ElementId& ownerId, FirstChildCache& cache)
{
    ItemEntry& entry = itemEntries.at(id);
    QList<QStandardItem*> row{entry.nameItem, entry.idItem};
    if (ownerId.isNull()) {
        model->appendRow(row);
    } else {
        const ItemEntry* owner = findItems(ownerId);
        if (!owner || !owner->nameItem)
            return;
        if (firstChildOf(database, ownerId, cache) == id)
            owner->nameItem->insertRow(0, row);
        else
            owner->nameItem->appendRow(row);
    }
    // The view can expand only an index that is part of the model, so the stored state is applied
    // after the row has been attached.
    treeView->setExpanded(entry.nameItem->index(), expansionStates[id]);
}

// Takes a row out of the tree without deleting it; the caller then owns the cells. The children
// stay attached to the name item and travel with it.
QList<QStandardItem*> FeatureTreeWidget::takeRow(ItemEntry& entry)
{
    // A detached item has no valid index, so there is nothing to take out and the pair is rebuilt
    // from the entry.
    const QModelIndex index = entry.nameItem->index();
    if (!index.isValid())
        return {entry.nameItem, entry.idItem};
    // Top-level items report no parent item; their rows have to be taken from the model itself.
    if (QStandardItem* parent = entry.nameItem->parent())
        return parent->takeRow(index.row());
    return model->takeRow(index.row());
}

// Applies a modification to an existing row: grey or black text, the error icon, and the place
// below the owner. Ids without an entry are ignored, so this never creates a row.
void FeatureTreeWidget::updateItem(const xjdb::Database* database, const xjdb::Element* feature,
                                   const ElementErrors& errors, FirstChildCache& cache)
{
    const xjdb::ElementId id = feature->getId();
    auto found = itemEntries.find(id);
    if (found == itemEntries.end() || !found->second.nameItem || !found->second.idItem)
        return;
    ItemEntry& entry = found->second;
    const bool hidden = feature->isHidden();
    if (((entry.flags & 1) != 0) != hidden) {
        const QBrush brush(hidden ? Qt::lightGray : Qt::black);
        entry.nameItem->setForeground(brush);
        entry.idItem->setForeground(brush);
        entry.flags = hidden ? (entry.flags | 1) : (entry.flags & ~1);
    }
    const auto error = errors.find(id);
    // The map lists only features that have a code. Absence means that an earlier error is gone,
    // and its icon is cleared.
    if (error != errors.end()) {
        entry.setErrorCode(error->second, *this);
    } else if (entry.errorCode != 0) {
        entry.errorCode = 0;
        entry.nameItem->setIcon(emptyIcon);
    }

    const xjdb::ElementId owner = feature->getOwner();
    // Stays null both for a top-level row and for a detached one. The check on the item's model
    // tells them apart: without it, a detached feature that has no owner would count as already in
    // place and remain invisible.
    xjdb::ElementId currentParent;
    if (auto* parent = dynamic_cast<QFeatureItem*>(entry.nameItem->parent()))
        currentParent = parent->getId();
    const bool placed = entry.nameItem->model() != nullptr;
    if (owner == currentParent && placed)
        return;
    QList<QStandardItem*> row = takeRow(entry);
    if (owner.isNull()) {
        model->appendRow(row);
    } else {
        const ItemEntry* ownerEntry = findItems(owner);
        if (!ownerEntry || !ownerEntry->nameItem)
            return;
        if (firstChildOf(database, owner, cache) == id)
            ownerEntry->nameItem->insertRow(0, row);
        else
            ownerEntry->nameItem->appendRow(row);
    }
    // The view forgets the expansion of a row that was taken out, so it is set again from the
    // stored state.
    treeView->setExpanded(entry.nameItem->index(), expansionStates[id]);
}

// Lists the ids and numbers of all rows below an item, each row before its own children. A row
// whose first cell is no name item clears the valid flag, and removeItem then leaves the tree
// untouched.
void FeatureTreeWidget::collectSubtree(QStandardItem* item, std::vector<std::pair<xjdb::ElementId, int>>& out,
                                       bool& valid) const
{
    for (int row = 0; row < item->rowCount(); ++row) {
        auto* child = dynamic_cast<QFeatureNameItem*>(item->child(row, 0));
        if (!child) {
            valid = false;
            return;
        }
        out.emplace_back(child->getId(), child->getNumber());
        collectSubtree(child, out, valid);
    }
}

// Removing an owner also removes the rows below it. Their ids are put into handled, so those that
// come later in the same set are skipped. The erased elements still have to be readable from the
// database here, because their class leads to their numbering.
void FeatureTreeWidget::removeItems(const xjdb::Database* database, const std::set<xjdb::ElementId>& ids)
{
    std::set<xjdb::ElementId> handled;
    for (const xjdb::ElementId& id : ids) {
        if (handled.count(id))
            continue;
        const xjdb::Element* element = database->getElement(id);
        if (element && xj3d::Feature::cast(element))
            removeItem(database, element, handled);
    }
}

void FeatureTreeWidget::removeItem(const xjdb::Database* database, const xjdb::Element* feature,
                                   std::set<xjdb::ElementId>& handled)
{
    const xjdb::ElementId id = feature->getId();
    auto numbering = classNumbering.find(feature->getClassInfo().className());
    auto found = itemEntries.find(id);
    if (numbering == classNumbering.end() || found == itemEntries.end() || !found->second.nameItem ||
        !found->second.idItem)
        return;
    // The subtree is read before anything is deleted, since the items that hold its ids and
    // numbers go away with the row.
    std::vector<std::pair<xjdb::ElementId, int>> subtree;
    bool valid = true;
    collectSubtree(found->second.nameItem, subtree, valid);
    if (!valid)
        return;
    const int number = found->second.nameItem->getNumber();
    // Giving the number back lowers the highest number in use when it was the last one. With 1, 2
    // and 3 in use, removing 3 makes the next new feature 3 again. The id keeps a claim on its old
    // number through releasedNumbers.
    if (numbering->second.numbers.erase(number)) {
        releasedNumbers[id] = number;
        QList<QStandardItem*> row = takeRow(found->second);
        itemEntries.erase(found);
        // Deleting the name item deletes its child items too, which is why the loop below works
        // from the collected pairs and not from the items.
        qDeleteAll(row);
        for (const auto& [childId, childNumber] : subtree) {
            const xjdb::Element* child = database->getElement(childId);
            if (!child || !xj3d::Feature::cast(child))
                continue;
            auto childNumbering = classNumbering.find(child->getClassInfo().className());
            if (childNumbering == classNumbering.end() || !childNumbering->second.numbers.erase(childNumber))
                continue;
            releasedNumbers[childId] = childNumber;
            itemEntries.erase(childId);
        }
    }
    for (const auto& child : subtree)
        handled.insert(child.first);
}

// Puts the rows below each given solid into the order of its getChildren list. All rows are taken
// out and then appended in turn: rows 12 and 15 with the list 15, 12 end up as 15, 12. Parents
// with fewer than two rows, and those that are no solids, are left as they are.
void FeatureTreeWidget::sortChildren(const xjdb::Database* database, const std::set<xjdb::ElementId>& ids)
{
    for (const xjdb::ElementId& id : ids) {
        const ItemEntry* entry = findItems(id);
        if (!entry || !entry->nameItem || entry->nameItem->rowCount() <= 1)
            continue;
        const auto* solid = xj3d::Solid::cast(database->getElement(id));
        if (!solid)
            continue;
        std::map<xjdb::ElementId, QList<QStandardItem*>> rows;
        while (entry->nameItem->rowCount() > 0) {
            QList<QStandardItem*> row = entry->nameItem->takeRow(0);
            auto* name = row.isEmpty() ? nullptr : dynamic_cast<QFeatureNameItem*>(row.front());
            // The list is keyed by the id in the name cell. A row without a name item cannot be
            // matched to a child and is deleted, as nobody else would own it once it is taken out.
            if (name)
                rows[name->getId()] = row;
            else
                qDeleteAll(row);
        }
        for (const xjdb::ElementId& child : solid->getChildren()) {
            auto found = rows.find(child);
            if (found == rows.end())
                continue;
            entry->nameItem->appendRow(found->second);
            treeView->setExpanded(found->second.front()->index(), expansionStates[child]);
            rows.erase(found);
        }
        // Rows of features the solid no longer owns stay detached but keep
        // their entries, so a later modification can place them again.
    }
}

// Works for either column, as both kinds of cell carry the element id. An invalid index, a foreign
// model or another kind of item gives the null id, which callers test for.
xjdb::ElementId FeatureTreeWidget::idOf(const QModelIndex& index)
{
    if (!index.isValid())
        return {};
    const auto* model = qobject_cast<const QStandardItemModel*>(index.model());
    auto* item = model ? dynamic_cast<QFeatureItem*>(model->itemFromIndex(index)) : nullptr;
    return item ? item->getId() : xjdb::ElementId();
}

// Carries a selection made in the tree to the selection manager. While syncState is 1, the
// manager's answer arriving in onSelectionChanged is ignored; the value 2 marks the opposite
// direction. Without this guard the two sides would keep answering each other.
void FeatureTreeWidget::onSelfSelectionChanged(const QItemSelection& selected, const QItemSelection& deselected)
{
    if (syncState != 0)
        return;
    xjap::SelManager* selManager = Application::instance()->getSelManager();
    if (!selManager)
        return;
    syncState = 1;
    auto collect = [](const QItemSelection& selection) {
        std::set<xjdb::ElementId> ids;
        // A selected row reports a cell for each column, so only the id column is read.
        for (const QModelIndex& index : selection.indexes())
            if (index.column() == 1 && !idOf(index).isNull())
                ids.insert(idOf(index));
        return ids;
    };
    const auto added = collect(selected);
    const auto removed = collect(deselected);
    // Whatever was pending is dropped first, so that the apply below carries out just the changes
    // queued here, all in one step.
    selManager->discardPendingChanges();
    for (const xjdb::ElementId& id : added)
        selManager->select(xjap::Selection(id));
    for (const xjdb::ElementId& id : removed)
        selManager->deselect(xjap::Selection(id));
    selManager->applyPendingChanges();
    syncState = 0;
}

// Selecting through the selection model covers only the index given, whatever selection behavior
// the view has. Both cells are therefore set, and selectedRows, which wants whole rows, then finds
// the row.
void FeatureTreeWidget::setItemSelected(const xjdb::ElementId& id, bool selected)
{
    const ItemEntry* entry = findItems(id);
    if (!entry || !entry->nameItem || !entry->idItem)
        return;
    const auto flag = selected ? QItemSelectionModel::Select : QItemSelectionModel::Deselect;
    treeView->selectionModel()->select(entry->nameItem->index(), flag);
    treeView->selectionModel()->select(entry->idItem->index(), flag);
}

// Mirrors the manager's changes in the tree. Removals are handled before additions, so an element
// named in both sets ends up selected. Selections whose element is missing or is no feature have
// no row and are passed over.
void FeatureTreeWidget::onSelectionChanged(const xjap::SelectionSet& added, const xjap::SelectionSet& removed,
                                           const xjap::SelectionSet&)
{
    if (syncState != 0)
        return;
    syncState = 2;
    xjap::DocManager* docs = Application::instance()->getDocManager();
    xjap::Document* document = docs ? docs->getCurrentDocument() : nullptr;
    const xjdb::Database* database = document ? document->getDatabase() : nullptr;
    if (database) {
        for (const xjap::Selection& selection : removed.items()) {
            const xjdb::Element* element = database->getElement(selection.getElementId());
            if (element && xj3d::Feature::cast(element))
                setItemSelected(selection.getElementId(), false);
        }
        for (const xjap::Selection& selection : added.items()) {
            const xjdb::Element* element = database->getElement(selection.getElementId());
            if (element && xj3d::Feature::cast(element))
                setItemSelected(selection.getElementId(), true);
        }
    }
    syncState = 0;
}

// Drives the hover frame and the preview of the feature under the mouse. The events are only
// observed: they go on to the base class, and the viewport still receives them.
bool FeatureTreeWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == treeView->viewport()) {
        switch (event->type()) {
        case QEvent::HoverEnter:
        case QEvent::HoverMove: {
            const QModelIndex index = treeView->indexAt(static_cast<QHoverEvent*>(event)->pos());
            hoverDelegate->setHoveredIndex(index);
            const xjdb::ElementId id = idOf(index);
            if (index.isValid() && !id.isNull()) {
                const xjap::Selection selection(id);
                // Neither being less than the other means that the selections are equal. The
                // preview is then kept, so moving the mouse within one row does not rebuild it.
                if (!hoverPreview || hoverPreview->getSelection() < selection ||
                    selection < hoverPreview->getSelection()) {
                    // The old preview is destroyed before the new one is built; a plain assignment
                    // would build the new one first and have both alive for a moment.
                    hoverPreview.reset();
                    hoverPreview = std::make_shared<SelectPreview>(selection);
                }
            } else {
                hoverPreview.reset();
            }
            break;
        }
        case QEvent::HoverLeave:
            hoverDelegate->setHoveredIndex(QModelIndex());
            hoverPreview.reset();
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void FeatureTreeWidget::onTreeViewClicked(const QModelIndex& index)
{
    const xjdb::ElementId id = idOf(index);
    if (index.isValid() && !id.isNull())
        treehooks::forwardTreeElementClick(id);
}

// Records the user's choice so that placeRow, updateItem and sortChildren can restore it whenever
// they attach the row again.
void FeatureTreeWidget::onCollapsed(const QModelIndex& index)
{
    const xjdb::ElementId id = idOf(index);
    auto found = expansionStates.find(id);
    if (!id.isNull() && found != expansionStates.end())
        found->second = false;
}

void FeatureTreeWidget::onExpanded(const QModelIndex& index)
{
    const xjdb::ElementId id = idOf(index);
    auto found = expansionStates.find(id);
    if (!id.isNull() && found != expansionStates.end())
        found->second = true;
}

// selectedRows lists only rows with every column selected, each once, by its cell in column 0.
std::set<xjdb::ElementId> FeatureTreeWidget::selectedRowIds() const
{
    std::set<xjdb::ElementId> ids;
    for (const QModelIndex& index : treeView->selectionModel()->selectedRows(0))
        if (!idOf(index).isNull())
            ids.insert(idOf(index));
    return ids;
}

namespace {

}  // namespace

// The ids are read before the selection is cleared, because clearing it in the manager also clears
// the rows through onSelectionChanged. Deselecting comes before erasing, so that the manager does
// not hold on to elements that are about to go.
void FeatureTreeWidget::onContextMenu_Erase()
{
    const std::set<xjdb::ElementId> ids = selectedRowIds();
    if (ids.empty())
        return;
    if (xjap::SelManager* selManager = Application::instance()->getSelManager()) {
        selManager->discardPendingChanges();
        selManager->deselectAll();
        selManager->applyPendingChanges();
    }
    xjdb::Database* database = Application::instance()->getCurrentDatabase();
    if (!eraseElements(database, ids))
        return;
    refitDatumPlanesOutsideEnvironments(database);
}

// Acts only on a single selected row. Once the transaction has started, both paths close it: a
// boolean is cancelled and the change committed, while any other element leads to an abort.
void FeatureTreeWidget::onContextMenu_CancelBoolean()
{
    const std::set<xjdb::ElementId> ids = selectedRowIds();
    xjdb::Database* database = Application::instance()->getCurrentDatabase();
    if (ids.size() != 1 || !database)
        return;
    xjdb::TransactionManager* manager = database->getTransactionManager();
    xjdb::Transaction* leaf = manager->startTransaction();
    if (!leaf)
        return;
    auto* boolean = xj3d::Boolean::cast(leaf->openElement(*ids.begin()));
    if (boolean) {
        boolean->cancelBoolean();
        manager->endTransaction();
        refitDatumPlanesOutsideEnvironments(database);
    } else {
        manager->abortTransaction();
    }
}

// Reports the code of the first selected cell that has an entry and then stops, so one message
// appears even though a row has two cells.
void FeatureTreeWidget::onContextMenu_ShowErrorInfo()
{
    for (const QModelIndex& index : treeView->selectionModel()->selectedIndexes()) {
        const ItemEntry* entry = findItems(idOf(index));
        if (!entry)
            continue;
        if (entry->errorCode != 0)
            showErrorCodeMessage(entry->errorCode);
        return;
    }
}

void FeatureTreeWidget::onContextMenu_ShowHideColumnID()
{
    treeView->setColumnHidden(1, !treeView->isColumnHidden(1));
}

// Builds the menu from the selection manager's set and not from the position clicked. With a
// selection it offers the commands that suit the elements, otherwise paste and the id column. It
// stays closed while a transaction is open.
void FeatureTreeWidget::onCustomContextMenu(const QPoint& position)
{
    if (hasOpenTransaction())
        return;
    Application* app = Application::instance();
    xjap::SelManager* selManager = app->getSelManager();
    if (!selManager)
        return;
    const xjap::SelectionSet& selections = selManager->getSelectionSet();
    const uint32_t count = selections.count();
    CmdActionMgr* actions = app->getCmdActionMgr();
    // Null means that the entry is left out. With needEnabled a disabled command is left out as
    // well; the export commands pass false and so appear greyed.
    auto commandAction = [actions](const char* name, bool needEnabled) -> QAction* {
        QAction* action = actions ? actions->getAction(name) : nullptr;
        if (!action || (needEnabled && !action->isEnabled()))
            return nullptr;
        return action;
    };
    QMenu menu(treeView);
    if (count >= 1) {
        const xjdb::Database* database = Application::instance()->getCurrentDatabase();
        if (!database)
            return;
        // Several selections may lie on one element; the set keeps each element once, so that the
        // checks below see it a single time.
        std::set<xjdb::ElementId> ids;
        for (const xjap::Selection& selection : selections.items())
            ids.insert(selection.getElementId());
        std::list<const xjdb::Element*> elements;
        for (const xjdb::ElementId& id : ids)
            if (const xjdb::Element* element = database->getElement(id))
                elements.push_back(element);
        // Decided by the number of selections and not of elements: two selections on one element
        // do not bring up the entries meant for a single one.
        const xjdb::Element* single = count == 1 && !elements.empty() ? elements.front() : nullptr;
        if (single) {
            if (elementClasses::isBoolean(single)) {
                menu.addAction(tr("Cancel Boolean"), this, &FeatureTreeWidget::onContextMenu_CancelBoolean);
            } else if (xj3d::Sketch::cast(single)) {
                if (QAction* a = commandAction("EditSketch", true))
                    menu.addAction(a);
                if (QAction* a = commandAction("ViewNormalTo", true))
                    menu.addAction(a);
            } else if (xj3d::DatumPlane::cast(single)) {
                if (QAction* a = commandAction("ViewNormalTo", true))
                    menu.addAction(a);
            }
        }
        bool anyHidden = false;
        bool anyShown = false;
        // The conditional picks which of the two flags to set. A mixture of hidden and visible
        // elements sets both, and the menu then offers Show as well as Hide.
        for (const xjdb::Element* element : elements)
            (element->isHidden() ? anyHidden : anyShown) = true;
        if (anyHidden)
            if (QAction* a = commandAction("Show", true))
                menu.addAction(a);
        if (anyShown)
            if (QAction* a = commandAction("Hide", true))
                menu.addAction(a);
        if (treehooks::canCopyElements(elements))
            if (QAction* a = commandAction("CopyClip", true))
                menu.addAction(a);
        menu.addAction(QIcon(":/images/Edit_Delete.png"), tr("Erase"), this, &FeatureTreeWidget::onContextMenu_Erase);
        if (single) {
            QAction* exportAction = nullptr;
            if (xj3d::Sketch::cast(single))
                exportAction = commandAction("ExportSketch", false);
            else if (xj3d::Solid::cast(single))
                exportAction = commandAction("ExportSolid", false);
            if (exportAction)
                menu.addAction(exportAction);
        }
        if (count == 1) {
            // Only the first selected cell with an entry is examined, the same choice that
            // onContextMenu_ShowErrorInfo makes later.
            for (const QModelIndex& index : treeView->selectionModel()->selectedIndexes()) {
                const ItemEntry* entry = findItems(idOf(index));
                if (!entry)
                    continue;
                if (entry->errorCode != 0)
                    menu.addAction(tr("Error Information"), this, &FeatureTreeWidget::onContextMenu_ShowErrorInfo);
                break;
            }
        }
    } else {
        if (treehooks::canPasteElements())
            if (QAction* a = commandAction("PasteClip", true))
                menu.addAction(a);
        menu.addAction(treeView->isColumnHidden(1) ? tr("Show ID column") : tr("Hide ID column"), this,
                       &FeatureTreeWidget::onContextMenu_ShowHideColumnID);
    }
    // The position arrives in viewport coordinates. exec returns only when the menu closes, so the
    // menu can live on the stack; the shared command actions are not owned by it and survive.
    menu.exec(treeView->viewport()->mapToGlobal(position));
}
