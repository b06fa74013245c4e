// Lets a device context hand back the object that was selected before, or nullptr once that object
// has been destroyed, instead of a dangling pointer.
//
// A drawing object owns one small shared cell holding its current address; the context that
// selects it keeps only a weak reference. Moving the object moves the cell and updates the address,
// destroying it drops the cell.
#pragma once

#include <memory>

namespace gdi {

template <class Object>
class ObjectAnchor {
 public:
  ObjectAnchor() = default;
  ObjectAnchor(const ObjectAnchor&) = delete;
  ObjectAnchor& operator=(const ObjectAnchor&) = delete;

  // Takes over the other's cell for the object now living at newOwner.
  void MoveFrom(ObjectAnchor& other, Object* newOwner) noexcept {
    cell_ = std::move(other.cell_);
    if (cell_) *cell_ = newOwner;
  }

  // A weak reference for a context that selects the object; the cell is made on first use.
  std::weak_ptr<Object*> Watch(Object* owner) {
    if (!cell_) cell_ = std::make_shared<Object*>(owner);
    return cell_;
  }

  // The object behind a weak reference, or nullptr when it no longer exists.
  static Object* Resolve(const std::weak_ptr<Object*>& watch) {
    std::shared_ptr<Object*> cell = watch.lock();
    return cell ? *cell : nullptr;
  }

 private:
  std::shared_ptr<Object*> cell_;
};

}  // namespace gdi
