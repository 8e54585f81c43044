#pragma once

#include "search/searchcriteria.h"

class QSettings;

/**
 * The search dialog's values kept in the settings file between uses, under
 * the dialog's name with its controls' names as keys. Values that are
 * missing or unreadable keep the defaults they replace.
 */
namespace Search
{

void loadFormValues(QSettings &settings, SearchFormValues *values);
void saveFormValues(QSettings &settings, const SearchFormValues &values);

} // namespace Search
