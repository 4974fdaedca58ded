/*
 * Checks how a container hands names to its children: renaming it gives each child the container's
 * name, a dot and the key under which the child was added. The key is stored by addChild and takes
 * effect on the next setName, level by level.
 */
#include "effects/framework/DomainObject.h"

#include <gtest/gtest.h>

#include <memory>

namespace zorv::corx::core::test
{
namespace
{

class NamedLeaf : public IDomainObject
{
public:
    std::string getName() const override { return name; }
    void setName(const std::string& newName) override { name = newName; }

private:
    std::string name = "unnamed";
};

TEST(DomainObject, ContainersPassDottedNamesDown)
{
    DomainObjectController slot;
    auto effect = std::make_shared<NamedLeaf>();
    slot.addChild("fx052", effect);
    EXPECT_EQ(effect->getName(), "unnamed"); // named on the container's next rename

    slot.setName("ifx1");
    EXPECT_EQ(slot.getName(), "ifx1");
    EXPECT_EQ(effect->getName(), "ifx1.fx052");
    slot.setName("mfx2");
    EXPECT_EQ(effect->getName(), "mfx2.fx052");
    // An empty container name drops the dot too, giving "fx052" and not ".fx052".
    slot.setName("");
    EXPECT_EQ(effect->getName(), "fx052");
}

TEST(DomainObject, NamesGrowOneComponentPerLevel)
{
    auto system = std::make_shared<DomainObjectController>();
    auto slot = std::make_shared<DomainObjectController>();
    auto first = std::make_shared<NamedLeaf>();
    auto second = std::make_shared<NamedLeaf>();
    slot->addChild("fx000", first);
    slot->addChild("fx102", second);
    // Adding the slot names nothing yet; the one setName on system below reaches the leaves
    // through it.
    system->addChild("ifx1", slot);
    system->setName("fx");
    EXPECT_EQ(slot->getName(), "fx.ifx1");
    EXPECT_EQ(first->getName(), "fx.ifx1.fx000");
    EXPECT_EQ(second->getName(), "fx.ifx1.fx102");
}

} // namespace
} // namespace zorv::corx::core::test
