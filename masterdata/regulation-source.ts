// Where the glossary reads the regulation text, its language helper and the edition's layer
// switches. Kept in one place so that the source can move to the requirement feature's
// entry point without touching the views.
export { DATA_NIS2_KATALOG, nkFeld, nistSchichtZeigen, vdsSchichtZeigen, type Nis2Katalog } from '../requirements';
