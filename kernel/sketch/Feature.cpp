#include <xj3d/Feature.h>
#include <xj3d/FeatureImpl.h>

namespace xj3d {

XJRX_DEFINE_CLASS(Feature, xjdb::Element, "xj3d::Feature")

Feature::Feature() : xjdb::Element(new FeatureImpl())
{
}

Feature::Feature(xjdb::ElementImpl* impl) : xjdb::Element(impl)
{
}

Feature::~Feature() = default;

FeatureImpl::FeatureImpl() = default;

FeatureImpl::~FeatureImpl() = default;

}  // namespace xj3d
