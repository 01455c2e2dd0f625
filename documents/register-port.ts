// What the documents feature uses of the registers feature: the R1 rows for the migration, the
// column lookup, the name normalisation, date parsing and the deadline hooks.
export {
  getRegRows,
  registerByNr,
  spaltenIdx,
  normName,
  tokens,
  parseFristDate,
  registerFristProvider,
  renderFristen,
  type RegisterEintrag as RegisterRef,
  type FristEingabe,
} from '../registers';
