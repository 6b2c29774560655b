#pragma once
// The game's input actions: the embedded action document with its two maps, "Character" (a
// figure in a level) and "Interface" (the level selection), and typed access to them. Every user
// makes its own instance, so each has its own live copy of the actions; both maps start disabled.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/input_action.h"

class QuoltInputs {
 public:
  // Receivers of the "Character" actions; each operation gets every phase of its action.
  class ICharacterActions {
   public:
    virtual ~ICharacterActions() = default;
    virtual void OnAccept(const engine::InputAction::CallbackContext& context) = 0;
    virtual void OnIncrease(const engine::InputAction::CallbackContext& context) = 0;
    virtual void OnDecrease(const engine::InputAction::CallbackContext& context) = 0;
    virtual void OnJump(const engine::InputAction::CallbackContext& context) = 0;
    virtual void OnChange(const engine::InputAction::CallbackContext& context) = 0;
    virtual void OnHorizontal(const engine::InputAction::CallbackContext& context) = 0;
  };

  // Receivers of the "Interface" actions.
  class IInterfaceActions {
   public:
    virtual ~IInterfaceActions() = default;
    virtual void OnAccept(const engine::InputAction::CallbackContext& context) = 0;
    virtual void OnHorizontal(const engine::InputAction::CallbackContext& context) = 0;
  };

  // Value type holding only a reference to the wrapper.
  class CharacterActions {
   public:
    explicit CharacterActions(QuoltInputs& wrapper) : m_Wrapper(&wrapper) {}
    engine::InputAction& Accept() const { return *m_Wrapper->m_Character_Accept; }
    engine::InputAction& Increase() const { return *m_Wrapper->m_Character_Increase; }
    engine::InputAction& Decrease() const { return *m_Wrapper->m_Character_Decrease; }
    engine::InputAction& Jump() const { return *m_Wrapper->m_Character_Jump; }
    engine::InputAction& Change() const { return *m_Wrapper->m_Character_Change; }
    engine::InputAction& Horizontal() const { return *m_Wrapper->m_Character_Horizontal; }
    engine::InputActionMap& Get() const { return *m_Wrapper->m_Character; }
    void Enable() const { Get().Enable(); }
    void Disable() const { Get().Disable(); }
    bool enabled() const { return Get().enabled(); }
    operator engine::InputActionMap&() const { return Get(); }  // NOLINT: converts like the map
    // One receiver per map and wrapper; nullptr unsubscribes the current one.
    void SetCallbacks(ICharacterActions* instance) const;

   private:
    QuoltInputs* m_Wrapper;
  };

  class InterfaceActions {
   public:
    explicit InterfaceActions(QuoltInputs& wrapper) : m_Wrapper(&wrapper) {}
    engine::InputAction& Accept() const { return *m_Wrapper->m_Interface_Accept; }
    engine::InputAction& Horizontal() const { return *m_Wrapper->m_Interface_Horizontal; }
    engine::InputActionMap& Get() const { return *m_Wrapper->m_Interface; }
    void Enable() const { Get().Enable(); }
    void Disable() const { Get().Disable(); }
    bool enabled() const { return Get().enabled(); }
    operator engine::InputActionMap&() const { return Get(); }  // NOLINT: converts like the map
    void SetCallbacks(IInterfaceActions* instance) const;

   private:
    QuoltInputs* m_Wrapper;
  };

  QuoltInputs();
  ~QuoltInputs();  // destroys the asset
  QuoltInputs(const QuoltInputs&) = delete;
  QuoltInputs& operator=(const QuoltInputs&) = delete;

  // The embedded action document.
  static std::string_view Document();
  // Every live wrapper takes the stored binding overrides again (after the player changed them).
  static void ReapplyBindingOverrides();

  engine::InputActionAsset& asset() const { return *asset_; }
  CharacterActions Character() { return CharacterActions(*this); }
  InterfaceActions Interface() { return InterfaceActions(*this); }

  // The action collection's operations, forwarded to the asset.
  const std::optional<std::string>& bindingMask() const { return asset_->bindingMask(); }
  void SetBindingMask(std::optional<std::string> group) { asset_->SetBindingMask(std::move(group)); }
  const std::optional<std::vector<std::string>>& devices() const { return asset_->devices(); }
  void SetDevices(std::optional<std::vector<std::string>> deviceNames) { asset_->SetDevices(std::move(deviceNames)); }
  const std::vector<std::string>& controlSchemes() const { return asset_->controlSchemes(); }
  bool Contains(const engine::InputAction& action) const { return asset_->Contains(action); }
  void Enable() { asset_->Enable(); }
  void Disable() { asset_->Disable(); }
  // Every action, "Character" first, in document order.
  std::vector<engine::InputAction*> GetEnumerator() const { return asset_->actions(); }

 private:
  engine::InputActionMap& MapOrStandIn(std::string_view name);
  engine::InputAction& ActionOrStandIn(engine::InputActionMap& map, std::string_view name);

  std::unique_ptr<engine::InputActionAsset> asset_;
  // "Character"
  engine::InputActionMap* m_Character;
  ICharacterActions* m_CharacterActionsCallbackInterface = nullptr;
  engine::InputAction* m_Character_Accept;
  engine::InputAction* m_Character_Increase;
  engine::InputAction* m_Character_Decrease;
  engine::InputAction* m_Character_Jump;
  engine::InputAction* m_Character_Change;
  engine::InputAction* m_Character_Horizontal;
  // "Interface"
  engine::InputActionMap* m_Interface;
  IInterfaceActions* m_InterfaceActionsCallbackInterface = nullptr;
  engine::InputAction* m_Interface_Accept;
  engine::InputAction* m_Interface_Horizontal;
  // Stand-ins for a map or action the document lacks (never the case for the embedded one).
  std::unique_ptr<engine::InputActionAsset> standIn_;
};
