#pragma once

#include "storage/CIbStore.h"

namespace tavlo {

// Cancels the change group of a store when the scope it guards is left without
// commit or release: on an early refusal return and when an exception passes
// through. What the group wrote is then gone, and the base is as it was before the
// group began.
//
// The destructor swallows a failure of the cancel (nothing may escape it while
// another exception unwinds); where a cancel must happen at a given point, or its
// own failure must be reported, call cancel() there.
class ChangeGroupGuard {
public:
    explicit ChangeGroupGuard(CIbStore& store) : store_(&store) {}
    ~ChangeGroupGuard() {
        if (store_ != nullptr) {
            try {
                store_->cancelChangeGroup();
            } catch (...) {
                // The store restores its counters before it touches the engine; a
                // failed rollback leaves the group to the next cancel or rollback.
            }
        }
    }
    ChangeGroupGuard(const ChangeGroupGuard&) = delete;
    ChangeGroupGuard& operator=(const ChangeGroupGuard&) = delete;

    // Cancels the change group now; the guard does nothing more. A cancel that
    // throws (the store's error passes on) leaves the guard armed, so that the group
    // is cancelled again when the scope is left.
    void cancel() {
        if (store_ != nullptr) {
            store_->cancelChangeGroup();
            store_ = nullptr;
        }
    }

    // The group was committed, or is left open on purpose: the guard does nothing.
    void release() { store_ = nullptr; }

private:
    CIbStore* store_;
};

} // namespace tavlo
