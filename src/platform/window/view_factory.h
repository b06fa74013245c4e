// Views are made by class name, the way the frame's screen switch asks for them: each screen
// class registers a factory once (usually from a static registrar), and FrameWnd::CreateView
// makes a view of that class on its first use.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/window/view.h"

namespace window {

using ViewFactory = std::function<std::unique_ptr<View>()>;

// Registers (or replaces) the factory of a class. Any thread; false for an empty name or factory.
bool RegisterViewClass(std::string_view className, ViewFactory factory);
bool IsViewClassRegistered(std::string_view className);
// A new view of the class with its class name set, or nullptr for an unknown class.
std::unique_ptr<View> CreateViewObject(std::string_view className);

// Registers a view class at static-initialisation time:
//   static const window::ViewClassRegistrar registrar("Main", [] { return std::make_unique<Main>(); });
class ViewClassRegistrar {
 public:
  ViewClassRegistrar(std::string_view className, ViewFactory factory) {
    RegisterViewClass(className, std::move(factory));
  }
};

}  // namespace window
