/*
 * Keeps a process-wide map from class name to view factory and makes views from it. Registration,
 * lookup and creation share one mutex.
 */
#include "platform/window/view_factory.h"

#include <map>
#include <mutex>

namespace window {

namespace {

struct Registry {
  std::mutex mutex;
  // The transparent comparison lets find take a string_view without building a string.
  std::map<std::string, ViewFactory, std::less<>> factories;
};

// Made on first use, so that registrars in other translation units may run before main.
Registry& TheRegistry() {
  static Registry registry;
  return registry;
}

}  // namespace

bool RegisterViewClass(std::string_view className, ViewFactory factory) {
  if (className.empty() || !factory) return false;
  Registry& registry = TheRegistry();
  std::lock_guard lock(registry.mutex);
  // The last registration of a name wins; views already made are unaffected.
  registry.factories.insert_or_assign(std::string(className), std::move(factory));
  return true;
}

bool IsViewClassRegistered(std::string_view className) {
  Registry& registry = TheRegistry();
  std::lock_guard lock(registry.mutex);
  return registry.factories.find(className) != registry.factories.end();
}

std::unique_ptr<View> CreateViewObject(std::string_view className) {
  ViewFactory factory;
  {
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    const auto found = registry.factories.find(className);
    if (found == registry.factories.end()) return nullptr;
    // Copied so that it can run after the lock is released: a factory that itself registers or
    // creates a view class would otherwise lock this mutex twice.
    factory = found->second;
  }
  std::unique_ptr<View> view = factory();
  if (view) view->SetClassName(className);
  return view;
}

}  // namespace window
