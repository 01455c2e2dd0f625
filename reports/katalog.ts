// The report catalogue of the Reports view (a data catalogue of the language pack).
import kartenDatei from '../data/report-karten.json';
import { LP, registerCatalogue } from '../core/texte';
import { nistSchichtZeigen } from '../requirements';

export interface ReportKarte {
  act: string;
  icon: string;
  titel: string;
  desc: string;
  neu?: boolean;
}

const ALLE = (kartenDatei as { REPORTING_CARDS: ReportKarte[] }).REPORTING_CARDS;

/** Puts the catalogue into the pack; the NIST card only while the NIST layer is shown. */
export function registerReportKatalog(): void {
  registerCatalogue(
    'REPORTING_CARDS',
    ALLE.filter((k) => k.act !== 'nistcsf' || nistSchichtZeigen()),
  );
}

export const reportingCards = (): readonly ReportKarte[] => LP<ReportKarte[]>('REPORTING_CARDS', []);
