#pragma once
#include "accounts/RatePageDownload.h"
#include <QDate>
#include <QString>
#include <optional>

class LoadedRow;
class SqlDataset;

// Daily exchange rates (B_Doviz): the cut of the bank's page of the day's rates, its download and
// the update that replaces today's row. Every lookup by date matches the whole day, whatever time
// of day a row carries.

// The rate text of a currency on the page: pairs of blanks removed from the left, the first
// occurrence of the name, one character skipped, the buying text up to the next blank and the
// selling text up to the blank after it; kind "ALIS" gives the buying, any other the selling text,
// with "," turned into ".". Texts without a following blank are empty.
QString CutRateFromPage(const QString& page, const QString& name, const QString& kind);

// The page's address: the setting "Kur Sayfası Adresi" of [VEVOVE] in the program's ini file.
QString RatePageAddress();

// Downloads the page and cuts the rate of the currency ("ABD DOLARI", "EURO") and kind ("ALIS",
// "SATIS"). One request per call, within the limits, showing the progress window with "Vazgeç".
// "HATA" after a message that tells apart no connection ("Lütfen internet bağlantınızı kontrol
// edin"), the time limit, a server error, an answer too large, a page without the rate and a rate
// out of range (RateInRange; 0 too); a cancel gives "HATA" without a message.
QString FetchDailyRate(const QString& name, const QString& kind, const RateRequestLimits& limits = {});

struct DailyRates {
    double dalis = 0, dsatis = 0, ealis = 0, esatis = 0;
};

// The rates of a day, when B_Doviz has a row of that day.
std::optional<DailyRates> RatesOfDay(const QDate& day);
// Rows of B_Doviz on the day; -1 on a database error.
int RateRowsOnDay(const QDate& day);
// Whether the day is taken for the rate row being entered: for a new row any row of the day,
// for an edited one a second row.
bool RateDateExists(const QDate& day, bool editing);

// The update: a probe and the four rates (five requests, one progress window); when all came,
// today's rows are replaced by one new row in one transaction. False when a request failed or was
// cancelled or the database refused (said); today's row is then left as it was.
bool UpdateTodayRates(const RateRequestLimits& limits = {});

// QKur with today's row (after the rate window and the menu's update).
bool LoadTodayRates(SqlDataset* QKur);

enum class RateSaveResult { Saved, ChangedMeanwhile, Failed };
// A hand-entered daily row (loaded not set: a new one) carrying the bare day; an edit of the row
// loaded remembers is refused when the stored row changed or went since.
RateSaveResult SaveDailyRate(const LoadedRow& loaded, const QDate& day, const DailyRates& rates, qint64* savedId, QString* error);
// The default rates: the row of b_vdoviz (loaded not set: none yet, one is added), with the same refusal.
RateSaveResult SaveDefaultRates(const LoadedRow& loaded, const DailyRates& rates, QString* error);
