// One kind of resource: a map from number or name to value, safe to read from any thread while
// start-up code adds to it.
#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <shared_mutex>
#include <utility>

namespace res {

template <typename Key, typename Value, typename Less = std::less<>>
class ResourceTable {
 public:
  // The value, or null. std::map never moves its elements and nothing is ever removed, so the
  // pointer stays valid after the lock is released.
  template <typename Lookup>
  const Value* Find(const Lookup& key) const {
    std::shared_lock lock(mutex_);
    const auto found = entries_.find(key);
    return found == entries_.end() ? nullptr : &found->second;
  }

  // False, leaving the first value in place, when the key is taken.
  template <typename Lookup>
  bool Add(const Lookup& key, Value value) {
    std::unique_lock lock(mutex_);
    return entries_.try_emplace(Key(key), std::move(value)).second;
  }

 private:
  mutable std::shared_mutex mutex_;
  std::map<Key, Value, Less> entries_;
};

}  // namespace res
