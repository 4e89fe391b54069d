#pragma once
// A property tree on an active offscreen form that records each change it
// reports (the row's text at delivery), for the tests of the row editors.

#include "controls/inspector/PropertyTree.h"
#include "testsupport/gui/WidgetDriver.h"

#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ovl::test {

class RowEditorTest : public testing::Test {
protected:
    void SetUp() override
    {
        form.resize(420, 320);
        auto* layout = new QVBoxLayout(&form);
        layout->setContentsMargins(0, 0, 0, 0);
        tree = new TPropertyTree(&form);
        layout->addWidget(tree);
        tree->SetSourceWidth(150);
        tree->OnPropertyChange = [this](TPropertyTree*, TProperty* prop, bool) {
            changes.push_back(prop->AsString());
        };
        Activate(&form, tree);
    }

    /// Rebuilds the rows with fill inside one update.
    template <class F> void Fill(F fill)
    {
        Rows().BeginUpdate();
        Rows().Clear();
        fill(Rows());
        Rows().EndUpdate();
    }
    TTreeProperties& Rows() { return tree->Properties(); }

    QWidget form;
    TPropertyTree* tree = nullptr;
    std::vector<std::string> changes;
};

} // namespace ovl::test
