/*
 * Gives each test its own empty settings folder and points the settings lookup at it, so that
 * tests read and write only their own files. The folder name joins the process id with the suite
 * and test names, which keeps parallel runs and separate tests apart. TearDown clears the override
 * before it removes the folder, so later code never resolves to a deleted path. settingsFile joins
 * a name onto this folder for the tests.
 */
#pragma once

#include "project/settings_folder.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

namespace tessix {

// A fresh settings folder for one test, removed afterwards.
class TemporarySettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        m_folder =
            std::filesystem::temp_directory_path() / ("tessix_project_" + std::to_string(::getpid()) + "_" +
                                                      info->test_suite_name() + "_" + info->name());
        std::filesystem::remove_all(m_folder);
        std::filesystem::create_directories(m_folder);
        setSettingsFolderOverride(m_folder.string());
    }
    void TearDown() override {
        setSettingsFolderOverride("");
        std::filesystem::remove_all(m_folder);
    }

    std::string settingsFile(const std::string& name) const { return (m_folder / name).string(); }

    std::filesystem::path m_folder;
};

} // namespace tessix
