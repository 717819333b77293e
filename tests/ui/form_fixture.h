// A real main window in a temporary working folder, with a fresh rename log
// and a catcher for the message boxes it shows.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "control_text.h"
#include "dialog_catcher.h"
#include "support/temp_dir.h"
#include "ui/Unit1.h"
#include "ui/framework/application.h"

namespace dtm::test {

class FormFixture : public ::testing::Test {
protected:
    TempDir dir;
    std::filesystem::path previousFolder = std::filesystem::current_path();
    std::unique_ptr<DialogCatcher> boxes;
    std::unique_ptr<RenameLogFile> renameLog;  // outlives the window, as in the program
    std::unique_ptr<ui::TForm1> form;

    // The settings file the window reads and writes, beside this test program.
    static std::filesystem::path SettingsBesideProgram() {
        wchar_t self[MAX_PATH];
        ::GetModuleFileNameW(nullptr, self, MAX_PATH);
        return std::filesystem::path(self).parent_path() / "dovetailmoss.ini";
    }

    void SetUp() override {
        std::filesystem::remove(SettingsBesideProgram());
        ui::Application.Title = u"dovetailmoss";
        ui::Application.Initialize();
        std::filesystem::current_path(dir.root());
        boxes = std::make_unique<DialogCatcher>();
        Start();
    }
    // No window, and a fresh rename log, as before the program's start.
    void Reset() {
        form.reset();
        renameLog = ui::NewRenameLog();
    }
    // Makes the window, with a fresh rename log, as the program's start does;
    // a window made before goes first.
    void Start() {
        Reset();
        form = std::make_unique<ui::TForm1>(*renameLog);
    }
    void TearDown() override {
        form.reset();
        boxes.reset();
        std::filesystem::current_path(previousFolder);
        std::filesystem::remove(SettingsBesideProgram());
    }

    void Click(const ui::TButton& button) const { ::SendMessageW(button.Handle(), BM_CLICK, 0, 0); }
    // Rows as name and folder.
    std::vector<std::pair<std::u16string, std::u16string>> Listed() const {
        std::vector<std::pair<std::u16string, std::u16string>> rows;
        for (int i = 0; i < form->ListView1->Count(); ++i) {
            rows.emplace_back(ListViewText(form->ListView1->Handle(), i, 0), ListViewText(form->ListView1->Handle(), i, 1));
        }
        return rows;
    }
    std::vector<std::u16string> Shown() {
        std::vector<std::u16string> texts;
        for (auto& box : boxes->Take()) {
            EXPECT_EQ(box.caption, u"dovetailmoss");
            texts.push_back(box.text);
        }
        return texts;
    }
};

}  // namespace dtm::test
