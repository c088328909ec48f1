#pragma once

#include <xjap/Selection.h>
#include <xjap/SelectionSet.h>

#include <array>

// A set of selections drawn as selected for exactly as long as the object
// lives, without touching the document's selection: a command keeps one for
// the items it has collected so far.
class SelectionSetHighlightor {
public:
    explicit SelectionSetHighlightor(const xjap::SelectionSet& set);
    // Faces turned on are painted in the colour instead of the selection colour.
    SelectionSetHighlightor(const xjap::SelectionSet& set, const std::array<float, 4>& faceColour);
    ~SelectionSetHighlightor();
    SelectionSetHighlightor(const SelectionSetHighlightor&) = delete;
    SelectionSetHighlightor& operator=(const SelectionSetHighlightor&) = delete;

    // True when the selection was new (and is now highlighted).
    bool add(const xjap::Selection& selection);
    // True when the selection was present (and its highlight is gone).
    bool remove(const xjap::Selection& selection);
    void clear();
    bool contains(const xjap::Selection& selection) const { return set.contains(selection); }
    const xjap::SelectionSet& getSet() const { return set; }

    void highlightItem(const xjap::Selection& selection, bool on);
    void highlightAll(bool on);

private:
    xjap::SelectionSet set;
    bool useFaceColour = false;
    std::array<float, 4> faceColour{};
};

// One selection drawn with the hover highlight while the object lives.
class SelectPreview {
public:
    explicit SelectPreview(const xjap::Selection& selection);
    ~SelectPreview();
    SelectPreview(const SelectPreview&) = delete;
    SelectPreview& operator=(const SelectPreview&) = delete;

    void setPreHighlight(bool on);
    const xjap::Selection& getSelection() const { return selection; }

private:
    xjap::Selection selection;
};
