#pragma once

// A small naming tree for the effect section: every effect slot and effect object
// carries a name, and a named container passes dotted names down to its children
// (the effect of type 52 in the first insert slot is called "ifx1.fx052"). Names are
// set while the engine is built, never while audio runs.

#include <memory>
#include <string>
#include <vector>

namespace zorv::corx::core
{

/** An object with a name. */
class IDomainObject
{
public:
    virtual ~IDomainObject() = default;
    virtual std::string getName() const = 0;
    virtual void setName(const std::string& name) = 0;
};

/** A named container: renaming it renames every child to "<name>.<child name>" (the
    child name alone when the new name is empty), in registration order. */
class DomainObjectController : public IDomainObject
{
public:
    std::string getName() const override;
    void setName(const std::string& newName) override;

    /** Registers a child under its name; the child keeps its own name until the next
        setName of this container. A null child is ignored. */
    void addChild(const std::string& childName, std::shared_ptr<IDomainObject> child);
    /** Puts `child` in the place of the child of that name (added when there is none). */
    void replaceChild(const std::string& childName, std::shared_ptr<IDomainObject> child);

private:
    struct Child
    {
        std::string name;
        std::shared_ptr<IDomainObject> object;
    };

    std::string name;
    std::vector<Child> children;
};

} // namespace zorv::corx::core
