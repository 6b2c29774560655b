#pragma once
// A fresh run for each test of the game's services: a runtime with an empty scene, an
// in-memory saved store, no service instances and the real content folder (unless a test
// overrides a resource).
#include <gtest/gtest.h>

#include <memory>

#include "engine/log.h"
#include "engine/runtime.h"
#include "engine/services/analytics.h"
#include "engine/storage/key_value_store.h"
#include "game/core/asset_loading.h"
#include "game/core/drelm_singleton.h"
#include "game/ui/on_screen_controls_policy.h"

class GameServicesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Log::SetQuiet(true);
    store_ = engine::KeyValueStore::InMemory();
    engine::Prefs::SetStore(store_.get());
    game::DrelmSingletons::ResetAll();
    game::SingletonTemplates::Clear();
    game::AssetOverrides::Clear();
    game::OnScreenControlsPolicy::ResetRunState();
    engine::Analytics::SetService(&analytics_);
    runtime_ = std::make_unique<engine::Runtime>();
  }
  void TearDown() override {
    runtime_.reset();
    game::DrelmSingletons::ResetAll();
    game::SingletonTemplates::Clear();
    game::AssetOverrides::Clear();
    engine::Prefs::SetStore(nullptr);
    game::OnScreenControlsPolicy::SetTouchScreenOverride(std::nullopt);
    game::OnScreenControlsPolicy::ResetRunState();
    engine::Analytics::SetService(nullptr);
    engine::Log::SetQuiet(false);
  }

  engine::Runtime& runtime() { return *runtime_; }
  engine::KeyValueStore& store() { return *store_; }
  engine::RecordingAnalytics& analytics() { return analytics_; }

 private:
  engine::RecordingAnalytics analytics_;
  std::unique_ptr<engine::KeyValueStore> store_;
  std::unique_ptr<engine::Runtime> runtime_;
};
