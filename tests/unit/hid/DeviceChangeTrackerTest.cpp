#include "hid/DeviceChangeTracker.h"
#include "hid/SysfsHidBackend.h"

#include <gtest/gtest.h>

using hid::DeviceChange;

TEST(DeviceChangeTracker, ReportsRemovalWithThePathsRememberedAtArrival)
{
    // The paths come from sysfs while the node exists.
    hid::SysfsHidBackend backend(std::string(KB_FIXTURES_DIR) + "/sysfs/basic", "/nonexistent");
    std::vector<std::string> paths;
    for (const auto& record : backend.RecordsOfNode("hidraw1"))
        paths.push_back(record.path);
    ASSERT_EQ(paths.size(), 3u);

    hid::DeviceChangeTracker tracker;
    EXPECT_TRUE(tracker.Removed("hidraw1").empty()); // never seen
    const auto added = tracker.Added("hidraw1", paths);
    ASSERT_EQ(added.size(), 3u);
    EXPECT_EQ(added[2], (DeviceChange{hid::DeviceChangeKind::Arrived, paths[2]}));

    const auto removed = tracker.Removed("hidraw1");
    ASSERT_EQ(removed.size(), 3u);
    EXPECT_EQ(removed[0], (DeviceChange{hid::DeviceChangeKind::Removed, paths[0]}));
    EXPECT_TRUE(tracker.Removed("hidraw1").empty());

    // A node present when watching began is reported at its removal; a node reused by
    // another device reports the old collections gone first.
    tracker.Remember("hidraw7", {"a", "b"});
    const auto replaced = tracker.Added("hidraw7", {"c"});
    ASSERT_EQ(replaced.size(), 3u);
    EXPECT_EQ(replaced[0], (DeviceChange{hid::DeviceChangeKind::Removed, "a"}));
    EXPECT_EQ(replaced[2], (DeviceChange{hid::DeviceChangeKind::Arrived, "c"}));
}
