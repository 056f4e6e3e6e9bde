/*
 * Builds small trees of OvSyncTask under one root, runs them a cycle at a time and checks the
 * order, searches, deletion and slow-task warnings. Each leaf made by add appends its name to a
 * string, so the result of runOnce spells the order in which tasks ran. A leaf may have children
 * of its own, and its body runs before theirs.
 */
#include <gmock/gmock.h>

#include <deque>
#include <string>

#include "core/OvSyncTask.h"
#include "core/OvUtil.h"
#include "tests/support/CapturedOutput.h"
#include "tests/support/Lambdas.h"

using testing::HasSubstr;

namespace {

class SyncTask : public testing::Test {
protected:
  /// Adds a leaf that notes its name and then does `more`.
  OvSyncTask* add(
      OvSyncTask* parent, const char* name, int priority,
      const std::function<void()>& more = [] {}) {
    bodies_.emplace_back([=] {
      ran_ += name;
      more();
    });
    // The tasks keep pointers to these bodies, and a deque does not move its elements when it
    // grows at the end. A body also outlives its task, so it can finish after deleting that task.
    return parent->addLeaf(name, priority, &bodies_.back());
  }

  std::string runOnce() {
    ran_.clear();
    root.run();
    return ran_;
  }

  OvSyncTask root{"root"};

private:
  std::deque<Lambda> bodies_;
  std::string ran_;
};

TEST_F(SyncTask, RunsTheHighestPriorityAndTheNewestFirst) {
  add(&root, "A", 10);
  add(add(&root, "B", 50), "b", 99);
  add(&root, "C", 50);
  // Priorities compare siblings alone: b runs after its parent B despite its 99, and C goes before
  // B as the newer of two equals.
  EXPECT_EQ(runOnce(), "CBbA");
}

TEST_F(SyncTask, AStateKeptByTheOwnerSwitchesASubtreeOff) {
  int state = 42;
  add(root.addBranch("branch%s", 1, &state), "A", 1);
  // Adding the branch overwrites the 42 in the owner's variable.
  EXPECT_EQ(state, OvSyncTask::INIT);

  const char* const expected[] = {"A", "A", "A", "", "", "", "A"};
  // The loop counter is the branch's state itself, so each pass runs the tree in the next state.
  // States 3, 4 and 5 switch the branch off.
  for (state = 0; state <= 6; ++state) {
    EXPECT_EQ(runOnce(), expected[state]) << state;
  }

  CapturedOutput log;
  root.setState(-7);
  root.findChild("branch%s")->setState(OvSyncTask::SUSPEND);
  root.logTree();
  EXPECT_EQ(log.text(),
            "root (-7, running)\n\tbranch%s (SUSPEND, NOT running)\n\t\tA (INIT, running)\n");
}

TEST_F(SyncTask, SearchesFromTheLowestPriorityUp) {
  add(&root, "twin", 9);
  OvSyncTask* const child = add(&root, "twin", 5);
  OvSyncTask* const grandchild = add(root.addBranch("branch", 1), "twin", 7);

  EXPECT_EQ(root.findChild("twin"), child);
  // The search goes depth first, so the twin inside the branch of priority 1 is found before the
  // root's own children of 5 and 9.
  EXPECT_EQ(root.findTask("twin"), grandchild);
  EXPECT_EQ(root.findTask("root"), &root);
  EXPECT_EQ(root.findTask("Twin"), nullptr);
  EXPECT_EQ(root.findChild(grandchild->getFunctor()), nullptr);
  EXPECT_EQ(root.findTask(grandchild->getFunctor()), grandchild);
}

TEST_F(SyncTask, ARunningTaskMayDeleteItselfItsSuccessorOrItsBranch) {
  add(add(&root, "A", 9, [&] { delete root.findTask("A"); }), "a", 1);
  add(&root, "B", 8, [&] { delete root.findTask("C"); });
  add(&root, "C", 7);
  OvSyncTask* const branch = root.addBranch("branch", 6);
  // Deleting the branch also deletes D, which is running, and E, which is still to come; the root
  // goes on with F.
  add(branch, "D", 2, [&] { delete branch; });
  add(branch, "E", 1);
  add(&root, "F", 5);

  EXPECT_EQ(runOnce(), "ABDF");
  // C is gone by now, so B deletes a null pointer, which does nothing.
  EXPECT_EQ(runOnce(), "BF");
}

TEST_F(SyncTask, ReportsASlowTaskUnlessToldToSkip) {
  bool skip = true;
  RetLambda<unsigned int> budget([] { return 5U; });
  RetLambda<bool> skipWarning([&] { return skip; });
  CapturedOutput log;

  OvSyncTask* const branch = root.addBranch("branch", 1);
  root.setWarningTimeCallback(&budget);
  add(branch, "slow", 1, [] { OvUtil::sleep(50); });
  runOnce();
  root.setSkipWarningCallback(&skipWarning);
  runOnce();
  // Covers both runs: no warning comes without a skip callback, nor while that callback returns
  // true.
  EXPECT_EQ(log.take(), "");

  skip = false;
  runOnce();
  // The branch took just as long, but the leaf alone is reported.
  EXPECT_EQ(countOf(log.text(), "Warning: Task '"), 1);
  EXPECT_THAT(log.text(), HasSubstr("Task 'slow' took "));
  EXPECT_THAT(log.text(), HasSubstr(" ms to run (longer than the 5 warning time)"));
}

}  // namespace
