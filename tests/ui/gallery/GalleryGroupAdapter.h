#pragma once

#include "ui/framework/SAdapterBase.h"

#include <QStringList>

// Rows of the gallery's single-column list: one name each.
class GalleryGroupAdapter : public SAdapterBase {
public:
    explicit GalleryGroupAdapter(QStringList names) : names_(std::move(names)) {}
    int getCount() override { return int(names_.size()); }
    void getView(int position, SWindow* itemWindow, pugi::xml_node itemTemplate) override;

private:
    QStringList names_;
};
