#include "topology/GroupOps.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>

using namespace ZTools;

TEST(GroupOps, SplitIntoManyMemberSetsStaysLinear)
{
    // One group of 300 members and 150 groups of two of them: the first splits into the
    // 150 pairs. Each turn keeps the members of its group's first one's member set and
    // leaves the rest for a later turn: the work must follow the members, not the members
    // times the groups (about 40 times the members here).
    GroupOps::GroupList groups;
    GroupOps::Group& all = GroupOps::AppendGroup(groups);
    for (int member = 0; member < 300; ++member)
        all.Set(member, member % 3);
    for (int k = 0; k < 150; ++k) {
        GroupOps::Group& pair = GroupOps::AppendGroup(groups);
        pair.Set(2 * k, 1);
        pair.Set(2 * k + 1, 1);
    }
    const long long work = GroupOps::SplitGroupsByMemberSet(groups);
    ASSERT_EQ(groups.Count(), 300);
    std::set<int> pieces;
    std::uint64_t hash = 1469598103934665603u;
    for (int g = 0; g < groups.Count(); ++g) {
        const GroupOps::Group& group = *groups[g];
        ASSERT_EQ(group.Count(), 2);
        std::set<int> members;
        hash = (hash ^ static_cast<std::uint64_t>(group.Count())) * 1099511628211u;
        for (const auto& entry : group) {
            members.insert(entry.key);
            hash = (hash ^ static_cast<std::uint64_t>(entry.key * 2 + entry.value)) * 1099511628211u;
        }
        EXPECT_EQ(*members.begin() % 2, 0);
        EXPECT_EQ(*members.rbegin(), *members.begin() + 1);
        // The pairs' own groups stay in place (values 1); the pieces of the first carry its
        // values.
        if (g >= 1 && g <= 150)
            EXPECT_EQ(group.Get(*members.begin()), 1);
        else
            pieces.insert(*members.begin());
    }
    EXPECT_EQ(pieces.size(), 150u);
    // The groups, their order and the order of their members as the pass has always made them.
    EXPECT_EQ(hash, 0x91c7784e54015c43u);
    EXPECT_LE(work, 20 * 600);
}
