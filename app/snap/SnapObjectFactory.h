#pragma once

#include <xjap/SnapObjectFactoryIF.h>

#include <list>
#include <map>
#include <memory>
#include <string>

class ElemSnapObjectCreator;

// The program's snap-object factory: the 3-D snap points of an element come
// from the creator registered under the element's exact class name. Classes
// without a creator, subclasses of registered classes included, offer none.
class SnapObjectFactory : public xjap::SnapObjectFactoryIF {
public:
    SnapObjectFactory();
    ~SnapObjectFactory() override;
    SnapObjectFactory(const SnapObjectFactory&) = delete;
    SnapObjectFactory& operator=(const SnapObjectFactory&) = delete;

    std::list<std::shared_ptr<xjap::SnapObject>> createSnapObjects(const xjdb::Element* element) override;

private:
    // Replaces (and deletes) a creator already registered under the name.
    void registerCreator(const std::string& className, std::unique_ptr<ElemSnapObjectCreator> creator);

    std::map<std::string, std::unique_ptr<ElemSnapObjectCreator>> creators;
};
