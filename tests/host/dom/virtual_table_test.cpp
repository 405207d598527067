// The plug-in calls the DOM's virtual operations by their entries in the
// virtual tables, so their order is a binary contract: others may lie
// before and between them, except between getMarkup and prepareOutput.
#include <cstddef>
#include <cstring>

#include <gtest/gtest.h>

#include <Dom.h>

namespace {

// A virtual operation's entry as a byte offset into the virtual table: the
// Itanium ABI keeps one more than that in a pointer to the member.
template <class Operation>
ptrdiff_t EntryOf(Operation operation) {
  struct {
    ptrdiff_t pointer;
    ptrdiff_t adjustment;
  } held;
  static_assert(sizeof operation == sizeof held);
  std::memcpy(&held, &operation, sizeof held);
  EXPECT_EQ(held.pointer & 1, 1) << "not a virtual operation";
  return held.pointer - 1;
}

TEST(DomVirtualTables, HoldTheOperationsThePluginCallsInItsOrder) {
  EXPECT_LT(EntryOf(&Node::getNodeName), EntryOf(&Node::getNodeType));
  EXPECT_LT(EntryOf(&Node::getNodeType), EntryOf(&Node::appendChild));
  EXPECT_GT(EntryOf(&Text::getTextData), EntryOf(&Node::appendChild));
  EXPECT_EQ(EntryOf(&Document::prepareOutput), EntryOf(&Document::getMarkup) + ptrdiff_t{sizeof(void*)});
}

}  // namespace
