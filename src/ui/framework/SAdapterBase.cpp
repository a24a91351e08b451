#include "ui/framework/SAdapterBase.h"

#include <algorithm>

SAdapterBase::~SAdapterBase()
{
    std::vector<IDataSetObserver*> observers = std::move(observers_);
    for (IDataSetObserver* o : observers)
        o->OnAdapterDestroyed();
}

void SAdapterBase::notifyDataSetChanged()
{
    std::vector<IDataSetObserver*> observers = observers_;
    for (IDataSetObserver* o : observers)
        o->OnDataSetChanged();
}

void SAdapterBase::registerDataSetObserver(IDataSetObserver* observer)
{
    if (observer && std::find(observers_.begin(), observers_.end(), observer) == observers_.end())
        observers_.push_back(observer);
}

void SAdapterBase::unregisterDataSetObserver(IDataSetObserver* observer)
{
    observers_.erase(std::remove(observers_.begin(), observers_.end(), observer), observers_.end());
}

QString SMcAdapterBase::GetColumnName(int column) const
{
    return QStringLiteral("col%1").arg(column + 1);
}

bool SMcAdapterBase::OnSort(int, int*, int)
{
    return false;
}
