#pragma once
// How one pool is filled: from a single template (drawing the most recently returned object first)
// or from a list of templates (drawing at random), with a number of instantiation passes.
#include <vector>

#include "platform/core/Template.h"

namespace TorvinSDKSlim
{
struct PoolConfig
{
    bool UseList = false;
    engine::Template Template;
    std::vector<engine::Template> TemplateList;
    int InitialQuantity = 0;
};
}  // namespace TorvinSDKSlim
