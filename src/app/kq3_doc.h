// The one document of the program. It holds nothing: every screen is a view of it and reads the
// receiver state instead, and saving or loading stores nothing.
#pragma once

namespace app {

class CKq3Doc {
 public:
  // A new document only runs the base behaviour: there is nothing to reset.
  bool OnNewDocument() { return true; }
};

}  // namespace app
