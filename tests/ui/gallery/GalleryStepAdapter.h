#pragma once

#include "ui/framework/SAdapterBase.h"

#include <QString>
#include <vector>

// Rows of the gallery's multi-column list: recorded key steps; a header click flips
// the sort mark of its column (the rows keep their order).
class GalleryStepAdapter : public SMcAdapterBase {
public:
    struct Step {
        unsigned code;
        QString name;
        bool down;
        int delay;
    };

    GalleryStepAdapter();
    int getCount() override { return int(steps_.size()); }
    void getView(int position, SWindow* itemWindow, pugi::xml_node itemTemplate) override;
    bool OnSort(int column, int* flags, int columnCount) override;

private:
    std::vector<Step> steps_;
};
