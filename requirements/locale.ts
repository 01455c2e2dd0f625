// Edition settings. A layer switch that is absent means "shown"; only the literal value false
// switches a layer off. Readers receive the settings as a loosely typed object because a settings
// object of another edition may lack fields or carry unexpected values.

export interface Locale {
  /** Language code of the edition; never used to switch a catalogue layer. */
  readonly code: string;
  readonly bcp47: string;
  readonly csvSep: string;
  readonly itactWortlaut?: boolean;
  readonly vdsSchicht?: boolean;
  readonly nistSchicht?: boolean;
  readonly grundschutzSchicht?: boolean;
  /** Language of the regulation text ("de" when absent). */
  readonly euKatalogSprache?: string;
  /** "iso" shows register dates as YYYY-MM-DD, anything else as DD.MM.YYYY. */
  readonly datumsformat?: string;
}

/** What the switch readers accept: any object, whatever its fields hold. */
export type LocaleSchalter = { readonly [K in keyof Locale]?: unknown };

export const LOCALE: Locale = Object.freeze({
  code: 'en',
  bcp47: 'en-GB',
  csvSep: ',',
  itactWortlaut: false,
  vdsSchicht: false,
  nistSchicht: false,
  euKatalogSprache: 'en',
  datumsformat: 'iso',
});
