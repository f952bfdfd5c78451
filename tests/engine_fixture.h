// A fixture with a fresh engine, the test program's own settings folder, and the
// messages the program shows kept in `messages` instead of shown.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/show_engine.h"
#include "platform/services.h"
#include "tests/test_settings_folder.h"

class EngineWithMessages : public ::testing::Test {
protected:
    static std::vector<std::string>& messages() {
        static std::vector<std::string> kept;
        return kept;
    }
    void SetUp() override {
        useTemporarySettingsFolder();
        showEngine = new ShowEngine();
        messages().clear();
        setMessageHook([](const char* text) { messages().push_back(text); });
    }
    void TearDown() override {
        setMessageHook(nullptr);
        delete showEngine;
        showEngine = nullptr;
    }
};
