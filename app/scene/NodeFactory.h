#pragma once

class ElementNode;

namespace xjdb {
class Element;
}

// The node class an element is shown by, or null for an element without a
// display; sketch entities get nodes only while a sketch is edited.
ElementNode* createElementNode(const xjdb::Element* element, bool withSketchEntities);
