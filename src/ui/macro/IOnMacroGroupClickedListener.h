#pragma once

#include <QString>

// Told when a row of the macro group list is clicked.
class IOnMacroGroupClickedListener {
public:
    virtual ~IOnMacroGroupClickedListener() = default;
    virtual void OnMacroGroupClicked(int index, const QString& name) = 0;
};
