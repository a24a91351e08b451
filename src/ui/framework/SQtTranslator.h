#pragma once

#include <QTranslator>

class STranslatorMgr;

// The framework's translation tables as a QTranslator: installed on the application,
// it answers QCoreApplication::translate (and so tr() of any Qt widget) from the tables
// of the manager, in the asked context and then in the empty one.
class SQtTranslator : public QTranslator {
    Q_OBJECT
public:
    explicit SQtTranslator(const STranslatorMgr& manager);

    // An empty result lets Qt ask the next translator or keep the source text.
    QString translate(const char* context, const char* sourceText, const char* disambiguation = nullptr,
                      int n = -1) const override;
    bool isEmpty() const override;

private:
    const STranslatorMgr& manager_;
};
