#pragma once

#include <string>
#include <typeindex>

namespace platform {

class Component;
struct ComponentType;

// The component registry as the scene reaches it. The registry describes components by their fields,
// so it sits above the scene and installs itself here at start-up (serialization/ComponentRegistry.cpp).
class ComponentTypes {
 public:
  // Null when no registry is installed.
  static const ComponentTypes* Installed();
  static void Install(const ComponentTypes* types);

  // Null for an unregistered class.
  virtual const ComponentType* Find(std::type_index type) const = 0;
  virtual const std::string& NameOf(const ComponentType& type) const = 0;
  // Runs an operation that takes no argument; false when the component has none of that name.
  virtual bool Invoke(Component& component, const std::string& operation) const = 0;

 protected:
  ~ComponentTypes() = default;
};

}  // namespace platform
