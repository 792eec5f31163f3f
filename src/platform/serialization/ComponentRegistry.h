#pragma once

#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

// What a registration needs: field codecs (FieldCodec.h), the type description and its builder
// (ComponentType.h), the load and save contexts (LoadContext.h).
#include "platform/serialization/ComponentType.h"

namespace platform {

// The table of every component type content may name. Filled by REGISTER_COMPONENT at start-up.
class ComponentRegistry {
 public:
  static ComponentRegistry& Instance();

  template <class C>
  bool Add(const char* name, void (*describe)(ComponentTypeBuilder<C>&)) {
    auto t = std::make_unique<ComponentType>();
    t->name = name;
    t->type = typeid(C);
    if constexpr (std::is_default_constructible_v<C>) t->make = [] { return std::make_unique<C>(); };
    ComponentTypeBuilder<C> b(*t);
    if (describe) describe(b);
    return Insert(std::move(t));
  }

  const ComponentType* Find(const std::string& name) const;
  const ComponentType* Find(std::type_index type) const;
  std::vector<const ComponentType*> All() const;

 private:
  bool Insert(std::unique_ptr<ComponentType> t);
  std::map<std::string, std::unique_ptr<ComponentType>> byName_;
  std::unordered_map<std::type_index, ComponentType*> byType_;
};

}  // namespace platform

#define TF_CONCAT_INNER(a, b) a##b
#define TF_CONCAT(a, b) TF_CONCAT_INNER(a, b)

// In one .cpp per component: REGISTER_COMPONENT(PlayerController, "PlayerController") { type.Field(...); }
// The names are numbered by __COUNTER__, not the line, so sources compiled together never clash.
#define REGISTER_COMPONENT(Class, Name) TF_REGISTER_COMPONENT(Class, Name, __COUNTER__)
#define TF_REGISTER_COMPONENT(Class, Name, Id)                                                        \
  static void TF_CONCAT(DescribeComponent_, Id)(::platform::ComponentTypeBuilder<Class> & type);      \
  [[maybe_unused]] static const bool TF_CONCAT(componentRegistered_, Id) =                            \
      ::platform::ComponentRegistry::Instance().Add<Class>(Name, &TF_CONCAT(DescribeComponent_, Id)); \
  static void TF_CONCAT(DescribeComponent_,                                                           \
                        Id)([[maybe_unused]] ::platform::ComponentTypeBuilder<Class> & type)
