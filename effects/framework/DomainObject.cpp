/*
 * Keeps short child names in each container and builds the dotted names from them on every rename.
 */
#include "effects/framework/DomainObject.h"

#include <utility>

namespace zorv::corx::core
{

std::string DomainObjectController::getName() const
{
    return name;
}

void DomainObjectController::setName(const std::string& newName)
{
    // Stored before the loop, because the children's names are built from this member.
    name = newName;
    for (const Child& child : children)
        child.object->setName(name.empty() ? child.name : name + "." + child.name);
}

void DomainObjectController::addChild(const std::string& childName, std::shared_ptr<IDomainObject> child)
{
    if (child) children.push_back({childName, std::move(child)});
}

void DomainObjectController::replaceChild(const std::string& childName, std::shared_ptr<IDomainObject> child)
{
    if (!child) return;
    // The first child of that name is exchanged in its position, so renames still run in
    // registration order.
    for (Child& existing : children)
        if (existing.name == childName)
        {
            existing.object = std::move(child);
            return;
        }
    addChild(childName, std::move(child));
}

} // namespace zorv::corx::core
